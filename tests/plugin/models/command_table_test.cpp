#include "plugin/models/command_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace cs::models {
namespace {

const CommandDefinition& find(const std::vector<CommandDefinition>& table, std::string_view name) {
  auto it = std::find_if(table.begin(), table.end(),
                         [&](const CommandDefinition& c) { return c.Name == name; });
  if (it == table.end()) throw std::runtime_error("no command " + std::string(name));
  return *it;
}

std::vector<std::string> names(const std::vector<sdk::plugin::Command>& commands) {
  std::vector<std::string> out;
  for (const auto& c : commands) out.push_back(c.Name);
  return out;
}

TEST(CommandTable, HoldsOneUniqueCommandPerIdentityOfTheCsNamespaceInNameOrder) {
  const auto table = BuildCLICommands();
  ASSERT_EQ(table.size(), kCommandCount);
  EXPECT_EQ(table.front().Name, "alb-configure");
  EXPECT_EQ(table.back().Name, "workers");
  std::set<std::string> unique;
  for (const auto& command : table) {
    unique.insert(command.Name);
    EXPECT_EQ(command.Category, "cs") << command.Name;
    EXPECT_FALSE(command.Description.empty()) << command.Name;
    EXPECT_FALSE(command.Usage.empty()) << command.Name;
    std::set<std::string> flagNames;
    for (const auto& flag : command.Flags) {
      EXPECT_TRUE(flagNames.insert(flag.Name).second) << command.Name << " repeats " << flag.Name;
      EXPECT_FALSE(flag.Usage.empty()) << command.Name << " " << flag.Name;
    }
  }
  EXPECT_EQ(unique.size(), kCommandCount);
}

TEST(CommandTable, PluginCommandDefinitionSortsTheSharedTableByName) {
  const auto commands = GetPluginCommandDefinition();
  const auto sorted = names(commands);
  ASSERT_EQ(sorted.size(), kCommandCount);
  EXPECT_EQ(sorted.front(), "alb-configure");
  EXPECT_EQ(sorted.back(), "workers");
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  auto position = [&](std::string_view name) {
    return std::find(sorted.begin(), sorted.end(), name) - sorted.begin();
  };
  EXPECT_LT(position("api"), position("api-key-reset"));
  EXPECT_LT(position("cluster-update"), position("cluster-user-subnet-add"));
  EXPECT_LT(position("cluster-user-subnet-rm"), position("clusters"));
  EXPECT_LT(position("cluster-update"), position("clusters"));

  // The table the parser reads is now in the same order.
  std::vector<std::string> shared;
  for (const auto& c : CLICommands()) shared.push_back(c.Name);
  EXPECT_EQ(shared, sorted);
}

TEST(CommandTable, ConvertsDefinitionsToMetadataCommands) {
  const auto commands = GetPluginCommandDefinition();
  for (const auto& command : commands) {
    const auto& definition = find(CLICommands(), command.Name);
    EXPECT_EQ(command.Namespace, "cs");
    EXPECT_EQ(command.Alias, "");
    EXPECT_EQ(command.Description, definition.Description);
    EXPECT_EQ(command.Usage, definition.Usage);
    ASSERT_EQ(command.Flags.size(), definition.Flags.size()) << command.Name;
    for (std::size_t i = 0; i < command.Flags.size(); ++i) {
      EXPECT_EQ(command.Flags[i].Name, definition.Flags[i].Name);
      EXPECT_EQ(command.Flags[i].Description, definition.Flags[i].Usage);
      EXPECT_EQ(command.Flags[i].HasValue, definition.Flags[i].Kind != FlagKind::Switch);
    }
  }
}

TEST(FlagDefinition, AcceptsTheLongAndTheOneLetterName) {
  const FlagDefinition both{"namespace, n", "help", FlagKind::Text};
  EXPECT_EQ(both.Names(), (std::vector<std::string_view>{"namespace", "n"}));
  EXPECT_TRUE(both.Matches("namespace"));
  EXPECT_TRUE(both.Matches("n"));
  EXPECT_FALSE(both.Matches("namespace, n"));
  EXPECT_FALSE(both.Matches("name"));

  const auto table = BuildCLICommands();
  const auto& api = find(table, "api");
  EXPECT_EQ(api.FindFlag("skip-ssl-validation"), &api.Flags[1]);
  EXPECT_EQ(api.FindFlag("skip"), nullptr);
  EXPECT_EQ(find(table, "cluster-services").FindFlag("n")->Name, "namespace, n");
}

TEST(CommandTable, TheBuiltTableIsWholeWithOneEntryPerCommandIdentity) {
  const auto table = BuildCLICommands();
  EXPECT_TRUE(CheckCommandTable(table).ok());
  ASSERT_EQ(table.size(), kCommandCount);
  std::set<CommandId> ids;
  for (const auto& command : table) ids.insert(command.Id);
  EXPECT_EQ(ids.size(), kCommandCount);
  EXPECT_EQ(find(table, "logging-config-rm").Id, CommandId::kLoggingConfigRm);
  EXPECT_EQ(find(table, "workers").Id, CommandId::kWorkers);
}

TEST(CommandTable, TheTableCheckNamesTheFirstFaultyEntry) {
  using Table = std::vector<CommandDefinition>;
  auto entry = [](Table& table, std::string_view name) -> CommandDefinition& {
    return const_cast<CommandDefinition&>(find(table, name));
  };
  const std::pair<std::function<void(Table&)>, std::string> cases[] = {
      {[&](Table& t) { entry(t, "clusters").Id = CommandId::kClusterGet; },
       "'clusters' and 'cluster-get' share one command identity"},
      {[&](Table& t) { entry(t, "clusters").Id = CommandDefinition{}.Id; },
       "'clusters' has no command identity"},
      {[&](Table& t) { t.erase(t.begin() + 3); }, "no entry for command identity 3"},
      {[&](Table& t) { entry(t, "clusters").Name = "workers"; },
       "the command name 'workers' is not unique"},
      {[&](Table& t) {
         entry(t, "cluster-services").Flags.push_back({"n", "help", FlagKind::Text});
       },
       "'cluster-services' has two flags named 'n'"},
      {[&](Table& t) {
         for (auto& flag : entry(t, "logging-config-update").Flags) {
           if (flag.Name == "port") flag.Kind = FlagKind::Text;
         }
       },
       "the flag 'port' of 'logging-config-update' is of another kind"},
  };
  for (const auto& [spoil, fault] : cases) {
    Table table = BuildCLICommands();
    spoil(table);
    const auto checked = CheckCommandTable(table);
    ASSERT_FALSE(checked.ok()) << fault;
    EXPECT_THAT(checked.error().Text(), testing::HasSubstr(fault));
  }
}

TEST(CommandTable, NamespacesHoldOnlyCs) {
  ASSERT_EQ(Namespaces().size(), 1u);
  EXPECT_EQ(Namespaces()[0].Name, "cs");
  EXPECT_NE(Namespaces()[0].Description.find("Plug-in for the Orvane Cloud Deradorur Oreziva"),
            std::string::npos);
}

}  // namespace
}  // namespace cs::models
