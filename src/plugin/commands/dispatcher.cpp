/*
 * Builds the command-line app by joining each entry of the command table to its routed function
 * and binding that function to the given UI and plug-in context.
 */
#include "plugin/commands/dispatcher.h"

#include "plugin/commands/command_routes.h"
#include "plugin/models/command_table.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"

namespace cs::commands {

CliApp GetCLIApp(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  CliApp app;
  app.invocation = context.CLIName() + " cs";
  // Only the address of the writer is kept, so the stream must outlive the returned app.
  app.out = &ui.Writer();
  // The parser writes straight to the stream, past the UI: its colour is
  // rendered here.
  app.failureColor = [](std::string_view text) {
    return sdk::terminal::Render(sdk::terminal::FailureColor(text));
  };
  const Invocation in{ui, context};
  const auto& table = models::CLICommands();
  app.commands.reserve(table.size());
  for (const auto& definition : table) {
    const CommandRun run = RouteOf(definition.Id);
    // The address of the table entry is stored, so the loop must bind by reference; a copy would
    // leave the pointer dangling. `in` and `run` are captured by value because both locals are
    // gone when the action is called.
    app.commands.push_back({&definition, [in, run](const ParseContext& line) { run(in, line); }});
  }
  return app;
}

}  // namespace cs::commands
