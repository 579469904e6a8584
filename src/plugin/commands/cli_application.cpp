/*
 * Builds the command-line application by joining two tables: the definitions with their help texts
 * and flags, and the routes from command word to handler kind. GetCLIApp creates one handler per
 * kind, wraps it in an action for each routed word, then walks the definitions and attaches the
 * action found under the same name. At run time the parser calls that action, which passes the
 * parsed context to the handler's Run.
 */
#include "plugin/commands/cli_application.h"

#include <memory>
#include <unordered_map>

#include "plugin/commands/alb.h"
#include "plugin/commands/auth.h"
#include "plugin/commands/cluster.h"
#include "plugin/commands/event.h"
#include "plugin/commands/init.h"
#include "plugin/commands/resource.h"
#include "plugin/commands/worker.h"
#include "plugin/models/cli_commands.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/color.h"

namespace cs::commands {

using models::HandlerKind;

// Built on the first call and shared afterwards. A new command needs a row here as well as a
// definition, and a branch in its handler's Run, since the handler picks the work by the same
// word.
const std::vector<Route>& Routes() {
  static const std::vector<Route> routes = {
      {"cluster-create", HandlerKind::Cluster},
      {"cluster-config", HandlerKind::Cluster},
      {"cluster-get", HandlerKind::Cluster},
      {"clusters", HandlerKind::Cluster},
      {"cluster-rm", HandlerKind::Cluster},
      {"cluster-subnet-create", HandlerKind::Cluster},
      {"cluster-subnet-add", HandlerKind::Cluster},
      {"cluster-user-subnet-add", HandlerKind::Cluster},
      {"cluster-user-subnet-rm", HandlerKind::Cluster},
      {"cluster-update", HandlerKind::Cluster},
      {"logging-config-get", HandlerKind::Cluster},
      {"logging-config-update", HandlerKind::Cluster},
      {"logging-config-rm", HandlerKind::Cluster},
      {"logging-config-create", HandlerKind::Cluster},
      {"kube-versions", HandlerKind::Cluster},
      {"worker-add", HandlerKind::Worker},
      {"workers", HandlerKind::Worker},
      {"worker-get", HandlerKind::Worker},
      {"worker-reboot", HandlerKind::Worker},
      {"worker-reload", HandlerKind::Worker},
      {"worker-rm", HandlerKind::Worker},
      {"worker-update", HandlerKind::Worker},
      {"cluster-service-bind", HandlerKind::Resource},
      {"cluster-services", HandlerKind::Resource},
      {"cluster-service-unbind", HandlerKind::Resource},
      {"locations", HandlerKind::Resource},
      {"machine-types", HandlerKind::Resource},
      {"vlans", HandlerKind::Resource},
      {"subnets", HandlerKind::Resource},
      {"messages", HandlerKind::Resource},
      {"api", HandlerKind::Auth},
      {"api-key-reset", HandlerKind::Auth},
      {"credentials-set", HandlerKind::Auth},
      {"credentials-unset", HandlerKind::Auth},
      {"init", HandlerKind::Init},
      {"webhook-create", HandlerKind::Event},
      {"alb-types", HandlerKind::Alb},
      {"albs", HandlerKind::Alb},
      {"alb-get", HandlerKind::Alb},
      {"alb-configure", HandlerKind::Alb},
  };
  return routes;
}

CliApp GetCLIApp(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  // Commands of one kind share one handler object, so any state kept in a handler is seen by all
  // of them.
  std::unordered_map<HandlerKind, std::shared_ptr<Handler>> handlers = {
      {HandlerKind::Cluster, std::make_shared<Cluster>(ui, context)},
      {HandlerKind::Worker, std::make_shared<Worker>(ui, context)},
      {HandlerKind::Resource, std::make_shared<Resource>(ui, context)},
      {HandlerKind::Alb, std::make_shared<Alb>(ui, context)},
      {HandlerKind::Auth, std::make_shared<Auth>(ui, context)},
      {HandlerKind::Init, std::make_shared<Init>(ui, context)},
      {HandlerKind::Event, std::make_shared<Event>(ui, context)},
  };
  // The keys are views of the words in Routes(), whose static table outlives this map.
  std::unordered_map<std::string_view, CommandAction> actions;
  actions.reserve(40);
  for (const auto& route : Routes()) {
    // A kind without an entry in handlers makes at() throw std::out_of_range, so a new kind must
    // be added to the map above.
    std::shared_ptr<Handler> handler = handlers.at(route.handler);
    // The lambda holds its own shared_ptr, which keeps the handler alive after the local map is
    // gone. For a repeated word emplace keeps the first route.
    actions.emplace(route.command,
                    [handler](const ParseContext& parseContext) { handler->Run(parseContext); });
  }

  CliApp app;
  app.name = "velmora cs";
  app.invocation = context.CLIName() + " cs";
  // A plain pointer to the UI's writer, so the UI must outlive the returned application.
  app.out = &ui.Writer();
  app.failureColor = [](std::string_view text) { return sdk::terminal::FailureColor(text); };
  for (const auto& definition : models::CLICommands()) {
    CliCommand command;
    command.name = definition.Name;
    command.usage = definition.Usage;
    command.description = definition.Description;
    command.flags = definition.Flags;
    // The names must match exactly. A definition without a route keeps an empty action: it appears
    // in help, but running it does nothing. A route without a definition is dropped.
    if (auto it = actions.find(definition.Name); it != actions.end()) command.action = it->second;
    app.commands.push_back(std::move(command));
  }
  return app;
}

}  // namespace cs::commands
