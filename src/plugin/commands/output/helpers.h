// Flag, confirmation and output helpers shared by the command handlers.
//
// GetRequiredString/GetRequiredInt read a flag that must be given: a given
// value wins (text trimmed of surrounding white space), else the default,
// else the command fails with "Parameter --<name> is required". An explicit
// integer 0 counts as missing. ConfirmOperation returns only when the user
// agreed (or the command's switch `f` is set) and fails the command with
// "Operation cancelled" otherwise; a command without `f` always asks. WriteJSON writes a record
// indented by four blanks per level, without a line break after it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/json_codec.h"
#include "plugin/commands/command_line/cli_app.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

std::string GetRequiredString(models::TextFlag flag, std::optional<std::string> defaultValue,
                              const ParseContext& context, sdk::terminal::UI& ui);

long long GetRequiredInt(models::IntegerFlag flag, std::optional<long long> defaultValue,
                         const ParseContext& context, sdk::terminal::UI& ui);

void ConfirmOperation(std::string_view prompt, const ParseContext& context, sdk::terminal::UI& ui);

// The isolation the service takes for a --hardware value: "shared" ->
// "public", "dedicated" -> "private" (any letter case); anything else fails
// the command naming the accepted values.
std::string IsolationForHardware(const std::string& hardware, sdk::terminal::UI& ui);

// "-" for the empty text; otherwise blanks trimmed from both ends, then
// leading tabs removed.
std::string GetDisplayParameter(std::string_view value);

// Whether `args` holds "-<name>" or "--<name>" of the switch as a whole
// element (the run sequence looks before the line is parsed).
bool IsFlag(models::SwitchFlag flag, const std::vector<std::string>& args);

bool StringInSlice(std::string_view text, const std::vector<std::string>& list);

// A service record (anything model::ToJSON accepts) as indented JSON,
// written as it goes: a long listing never exists as a document.
template <typename T>
void WriteJSON(const T& value, sdk::terminal::UI& ui) {
  model::WriteJSON(ui.Writer(), value, 4, sdk::json::Escapes::kAllControls);
  ui.Writer().flush();
}

}  // namespace cs::commands
