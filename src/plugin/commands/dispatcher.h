// GetCLIApp: the parser configured from the command table, each command
// word routed to the operation its table entry names.
//
// One handler object of each class is built over the UI and the context;
// the entries follow CLICommands() (name order), point at their table
// record and carry the action the handler binds for the entry's operation
// word (see handler.h). An operation word that its handler does not list
// throws std::logic_error here, before any command runs. The application
// writes to the UI's writer and colours "FAILED" like the UI does.
#pragma once

#include "plugin/commands/command_line/cli_app.h"
#include "sdk/terminal/ui.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs::commands {

CliApp GetCLIApp(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui);

}  // namespace cs::commands
