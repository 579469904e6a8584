// GetCLIApp: the parser configured from the command table, each command
// routed to the function that runs it.
//
// The entries follow CLICommands() (name order), point at their table
// record and carry the route of the record's Id (command_routes.h), bound
// to the UI and the context. The application writes to the UI's writer and
// colours "FAILED" like the UI does.
#pragma once

#include "plugin/commands/command_line/cli_app.h"
#include "sdk/terminal/ui.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs::commands {

CliApp GetCLIApp(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui);

}  // namespace cs::commands
