// HTTP header maps with canonical names.
//
// A header name is stored in canonical form: the first letter and every
// letter after a hyphen upper case, the rest lower case ("x-auth-ironleaf-apikey"
// becomes "X-Auth-Ironleaf-Apikey"). A name holding a character that may not
// appear in a header name (a space, a colon, ...) is kept as given, so a
// malformed name is never silently turned into a different valid one.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::rest {

// Header name -> values in insertion order. Keys are canonical when written
// through the functions below.
using Header = std::map<std::string, std::vector<std::string>>;

std::string CanonicalHeaderKey(std::string_view name);

// Appends `value` under the canonical form of `name`.
void AddHeader(Header& header, std::string_view name, std::string value);
// Replaces every value of the canonical `name` with `value`.
void SetHeader(Header& header, std::string_view name, std::string value);
// The first value of the canonical `name`, or "" when there is none.
std::string GetHeader(const Header& header, std::string_view name);
// Whether the canonical `name` is present (even with no or empty values).
bool HasHeader(const Header& header, std::string_view name);

}  // namespace sdk::rest
