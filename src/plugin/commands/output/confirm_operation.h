// The yes/no question before a change that cannot be undone.
//
// ConfirmOperation returns only when the user agreed, or at once when the
// command's switch `f` is set (a command without one always asks); any
// other answer fails the command with "Operation cancelled".
#pragma once

#include <string_view>

#include "plugin/commands/command_line/cli_app.h"
#include "sdk/terminal/ui.h"

namespace cs::commands {

void ConfirmOperation(std::string_view prompt, const ParseContext& context, sdk::terminal::UI& ui);

}  // namespace cs::commands
