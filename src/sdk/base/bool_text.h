// The text forms of a boolean that settings and flags accept: "1", "t", "T",
// "TRUE", "true", "True" for true and "0", "f", "F", "FALSE", "false",
// "False" for false. Nothing else converts: no spaces, no other casing.
#pragma once

#include <optional>
#include <string_view>

namespace sdk {

std::optional<bool> ParseBoolText(std::string_view text);

}  // namespace sdk
