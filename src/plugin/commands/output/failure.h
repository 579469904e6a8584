// Failure reporting shared by every command handler.
//
// FailWithError prints "FAILED" (red, untranslated) and the message: a
// message that decodes as the service's error record is shown as
// "\n<description>  <recoveryCLI> (<code>)" (or without the recovery part)
// and "Incident ID: <id>"; any other text is printed as it is, followed by a
// line break. Given an error value that carries the service's error record,
// it renders that record (the trace still shows the error's text, the
// record as JSON); any other error is its text. FailWithUsage prints "FAILED", "Incorrect Usage."
// and the help of the running command. Both then throw CommandFailure, which only the run sequence
// catches.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "model/error_response.h"
#include "model/json_codec.h"
#include "plugin/commands/command_line/cli_app.h"
#include "plugin/commands/command_line/command_failure.h"
#include "sdk/base/result.h"
#include "sdk/terminal/ui.h"

namespace cs::commands {

[[noreturn]] void FailWithError(std::string_view message, sdk::terminal::UI& ui);
[[noreturn]] void FailWithError(const sdk::Error& error, sdk::terminal::UI& ui);

// Prints the service error's description, recovery command and code, then
// its incident ID. Does not end the command.
void FailWithErrorResponse(const std::string& incidentID, const std::string& code,
                           const std::string& description, const std::string& recoveryCLI,
                           const std::string& recoveryUI, const std::string& type,
                           sdk::terminal::UI& ui);

[[noreturn]] void FailWithUsage(const ParseContext& context, sdk::terminal::UI& ui);

// Decodes `message` as the service's error record: a JSON object whose six
// members, where present, are texts (null counts as absent; other members
// are ignored; names match case-insensitively when no exact one exists).
bool DecodeErrorResponse(std::string_view message, model::ErrorResponse& out);

// Flattens the error record into `fields`, keyed by JSON member name: the six
// members incidentID, code, description, recoveryCLI, recoveryUI and type,
// each present even when empty.
void WalkStruct(const model::ErrorResponse& record, std::map<std::string, std::string>& fields);

}  // namespace cs::commands
