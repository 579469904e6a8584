// The text forms of a boolean that settings and flags accept: "1", "t", "T",
// "TRUE", "true", "True" for true and "0", "f", "F", "FALSE", "false",
// "False" for false. Nothing else converts: no spaces, no other casing.
// BoolText is the one form written back: "true" or "false".
#pragma once

#include <optional>
#include <string_view>

namespace sdk {

std::optional<bool> ParseBoolText(std::string_view text);

constexpr const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace sdk
