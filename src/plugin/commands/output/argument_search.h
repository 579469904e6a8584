// Exact searches in the argument vector and other lists of texts.
//
// Both compare whole elements, case-sensitively: IsFlag("s", args) holds for
// "-s" and "--s" but not for "--s=true" or "s".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cs::commands {

// Whether `args` holds "-<name>" or "--<name>" as a whole element.
bool IsFlag(std::string_view name, const std::vector<std::string>& args);

bool StringInSlice(std::string_view text, const std::vector<std::string>& list);

}  // namespace cs::commands
