#include "plugin/commands/dispatcher.h"

#include <memory>
#include <unordered_map>
#include <utility>

#include "plugin/commands/handlers/alb_handler.h"
#include "plugin/commands/handlers/auth_handler.h"
#include "plugin/commands/handlers/cluster_handler.h"
#include "plugin/commands/handlers/event_handler.h"
#include "plugin/commands/handlers/init_handler.h"
#include "plugin/commands/handlers/resource_handler.h"
#include "plugin/commands/handlers/worker_handler.h"
#include "plugin/models/command_table.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"

namespace cs::commands {

using models::HandlerKind;

CliApp GetCLIApp(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  std::unordered_map<HandlerKind, std::shared_ptr<Handler>> handlers = {
      {HandlerKind::Cluster, std::make_shared<ClusterHandler>(ui, context)},
      {HandlerKind::Worker, std::make_shared<WorkerHandler>(ui, context)},
      {HandlerKind::Resource, std::make_shared<ResourceHandler>(ui, context)},
      {HandlerKind::Alb, std::make_shared<AlbHandler>(ui, context)},
      {HandlerKind::Auth, std::make_shared<AuthHandler>(ui, context)},
      {HandlerKind::Init, std::make_shared<InitHandler>(ui, context)},
      {HandlerKind::Event, std::make_shared<EventHandler>(ui, context)},
  };
  CliApp app;
  app.invocation = context.CLIName() + " cs";
  app.out = &ui.Writer();
  // The parser writes straight to the stream, past the UI: its colour is
  // rendered here.
  app.failureColor = [](std::string_view text) {
    return sdk::terminal::Render(sdk::terminal::FailureColor(text));
  };
  const auto& table = models::CLICommands();
  app.commands.reserve(table.size());
  for (const auto& definition : table) {
    app.commands.push_back(
        {&definition, handlers.at(definition.Run.Handler)->Action(definition.Run.Operation)});
  }
  return app;
}

}  // namespace cs::commands
