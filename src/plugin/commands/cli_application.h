// GetCLIApp: the parser configured from the command table, each command
// word routed to one of the seven handler objects.
//
// One handler object of each class is built over the UI and the context;
// the entries follow CLICommands() in its current order (name order once
// the metadata has been built) and carry the name, usage, description and
// flags of their definition. The application writes to the UI's writer and
// colours "FAILED" like the UI does.
#pragma once

#include <string_view>
#include <vector>

#include "plugin/commands/cli_app.h"
#include "plugin/models/command_definition.h"
#include "sdk/terminal/ui.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs::commands {

struct Route {
  std::string_view command;
  models::HandlerKind handler;
};

// The 40 command words and the handler class of each.
const std::vector<Route>& Routes();

CliApp GetCLIApp(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui);

}  // namespace cs::commands
