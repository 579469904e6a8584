// The routing half of the command table: for each command of the table
// (models::CommandId) the function that runs it, a handler operation bound
// to its handler's prologue (handlers/handler.h, RunOperation).
//
// The routes are a constant list checked when it is compiled: a command
// without a route, or with two, does not build. GetCLIApp joins them to
// the descriptive table (plugin/models/command_table) by the entry's Id.
#pragma once

#include <cstddef>
#include <span>

#include "plugin/commands/handlers/handler.h"
#include "plugin/models/command_definition.h"

namespace cs::commands {

struct Route {
  models::CommandId command;
  CommandRun run = nullptr;
};

// Whether `routes` gives every command exactly one route. (Whether a route's
// function is null cannot be asked at compile time in the sanitizer build;
// route() in the list only ever takes a function's address.)
constexpr bool RoutesEveryCommandOnce(std::span<const Route> routes) {
  std::size_t seen[models::kCommandCount] = {};
  for (const Route& route : routes) {
    const auto id = static_cast<std::size_t>(route.command);
    if (id >= models::kCommandCount) return false;
    ++seen[id];
  }
  for (std::size_t count : seen) {
    if (count != 1) return false;
  }
  return true;
}

// The function that runs `command`; none for an identity outside the enum.
CommandRun RouteOf(models::CommandId command);

}  // namespace cs::commands
