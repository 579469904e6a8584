// Flags a command cannot do without.
//
// GetRequiredString/GetRequiredInt read a flag that must be given: a given
// value wins (text trimmed of surrounding white space), else the default,
// else the command fails with "Parameter --<long name> is required". An
// explicit integer 0 counts as missing. The flag is named by its constant
// (models::flags), so it has the kind the table gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plugin/commands/command_line/cli_app.h"
#include "sdk/terminal/ui.h"

namespace cs::commands {

std::string GetRequiredString(models::TextFlag flag, std::optional<std::string> defaultValue,
                              const ParseContext& context, sdk::terminal::UI& ui);

long long GetRequiredInt(models::IntegerFlag flag, std::optional<long long> defaultValue,
                         const ParseContext& context, sdk::terminal::UI& ui);

}  // namespace cs::commands
