// RemoveURLUserInfo: every URL in a text without its user information.
//
// A trace holds request lines, failures and bodies; an endpoint written as
// "https://user:password@host/" must not leave its password there. Each
// "scheme://" followed by an authority holding "@" (the authority ends at
// "/", "?", "#", white space, a quote or an angle bracket) loses everything
// from the authority's start up to and including its last "@":
// "https://u:p@host/x" -> "https://host/x".
#pragma once

#include <string>
#include <string_view>

namespace sdk::trace {

std::string RemoveURLUserInfo(std::string_view text);

}  // namespace sdk::trace
