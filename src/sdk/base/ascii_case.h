// ASCII case folding for identifiers such as locale tags, scheme and host
// names and setting words: only "A"-"Z" change, every other byte is kept.
#pragma once

#include <string>
#include <string_view>

namespace sdk {

std::string AsciiLower(std::string_view text);

}  // namespace sdk
