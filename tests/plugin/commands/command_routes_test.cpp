/*
 * Checks the route list in two ways. While compiling, RoutesEveryCommandOnce is run over a list
 * built here and over broken forms of it; at run time RouteOf is asked for the commands of the
 * table.
 */
#include "plugin/commands/command_routes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "plugin/models/command_table.h"

namespace cs::commands {
namespace {

using models::CommandId;

void runNothing(const Invocation&, const ParseContext&) {}

// A route list with every command once but for `change`'s edit.
template <typename Change>
constexpr bool everyCommandOnceAfter(Change change) {
  std::array<Route, models::kCommandCount> routes{};
  for (std::size_t i = 0; i < routes.size(); ++i) {
    // The index becomes the command id, so the ids must run from 0 to kCommandCount - 1 without
    // gaps.
    routes[i] = {static_cast<CommandId>(i), &runNothing};
  }
  change(routes);
  return RoutesEveryCommandOnce(routes);
}

// The check the route list is compiled with.
static_assert(everyCommandOnceAfter([](auto&) {}));
// The length stays right here, so counting the entries would not be enough.
static_assert(!everyCommandOnceAfter([](auto& r) { r[3].command = CommandId::kAlbConfigure; }),
              "a command routed twice, another not at all");
static_assert(!everyCommandOnceAfter([](auto& r) { r[0].command = models::kNoCommand; }),
              "a route of no command");
static_assert(!RoutesEveryCommandOnce(std::span<const Route>()), "no routes");

TEST(CommandRoutes, EveryCommandOfTheTableHasItsOwnRoute) {
  std::vector<CommandRun> seen;
  for (const auto& definition : models::CLICommands()) {
    const CommandRun run = RouteOf(definition.Id);
    ASSERT_NE(run, nullptr) << definition.Name;
    seen.push_back(run);
  }
  // No two commands run the same operation.
  std::sort(seen.begin(), seen.end(), std::less<>());
  // The sort has put equal pointers side by side; std::less gives function pointers a total order,
  // which the built-in < does not promise.
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(RouteOf(models::kNoCommand), nullptr);
}

}  // namespace
}  // namespace cs::commands
