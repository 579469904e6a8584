// Exact searches in the argument vector and other lists of texts.
//
// Both compare whole elements, case-sensitively: IsFlag(flags::kQuiet, args)
// holds for "-s" and "--s" but not for "--s=true" or "s". The run sequence
// looks for switches so before the line is parsed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugin/models/command_flags.h"

namespace cs::commands {

// Whether `args` holds "-<name>" or "--<name>" of the switch as a whole element.
bool IsFlag(models::SwitchFlag flag, const std::vector<std::string>& args);

bool StringInSlice(std::string_view text, const std::vector<std::string>& list);

}  // namespace cs::commands
