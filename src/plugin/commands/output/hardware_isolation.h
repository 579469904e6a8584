// The isolation the service takes for a --hardware value.
//
// "shared" -> "public", "dedicated" -> "private", in any letter case;
// anything else fails the command naming the accepted values.
#pragma once

#include <string>

#include "sdk/terminal/ui.h"

namespace cs::commands {

std::string IsolationForHardware(const std::string& hardware, sdk::terminal::UI& ui);

}  // namespace cs::commands
