/*
 * Pins down the command table that drives the plug-in: its names, flags, usage lines and handlers.
 * Some tests work on a table of their own from BuildCLICommands(), others on the shared one from
 * CLICommands(), which GetPluginCommandDefinition() sorts and converts into metadata commands.
 * Expected values are written out as literals, so adding, renaming or rerouting a command usually
 * means changing the counts and lists here as well.
 */
#include "plugin/models/cli_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace cs::models {
namespace {

// The result refers into the given table, so the table has to outlive it; callers keep a built
// table in a local variable for that reason. An unknown name throws, which gtest reports as a
// failure of the running test, instead of dereferencing the end iterator.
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

// Duplicates are found through sets: a repeated command name would leave fewer than 40 entries in
// unique, and a repeated flag makes insert() return false in its second member. Flag names are
// collected per command, so different commands may share a flag such as "s".
TEST(CommandTable, HoldsFortyUniqueCommandsOfTheCsNamespaceInNameOrder) {
  const auto table = BuildCLICommands();
  ASSERT_EQ(table.size(), 40u);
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
  EXPECT_EQ(unique.size(), 40u);
}

// Names sort by character code, in which the hyphen comes before letters. That places
// "cluster-update" ahead of "clusters", because they first differ at "-" against "s", and "api"
// ahead of "api-key-reset", because a prefix sorts first.
TEST(CommandTable, PluginCommandDefinitionSortsTheSharedTableByName) {
  const auto commands = GetPluginCommandDefinition();
  const auto sorted = names(commands);
  ASSERT_EQ(sorted.size(), 40u);
  EXPECT_EQ(sorted.front(), "alb-configure");
  EXPECT_EQ(sorted.back(), "workers");
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  // Gives the index of a name in the sorted list; a name that is not there would get 40, the index
  // past the end.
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

// A flag's Usage text becomes its Description in the metadata, and HasValue is derived from the
// kind: Text and Integer flags take a value, a Switch does not.
TEST(CommandTable, ConvertsDefinitionsToMetadataCommands) {
  const auto commands = GetPluginCommandDefinition();
  for (const auto& command : commands) {
    // Looked up by name, so the comparison does not depend on both lists having the same order.
    const auto& definition = find(CLICommands(), command.Name);
    EXPECT_EQ(command.Namespace, "cs");
    EXPECT_EQ(command.Alias, "");
    EXPECT_EQ(command.Description, definition.Description);
    EXPECT_EQ(command.Usage, definition.Usage);
    // Must stop the test on a mismatch, since the loop indexes both flag lists with the same
    // counter.
    ASSERT_EQ(command.Flags.size(), definition.Flags.size()) << command.Name;
    for (std::size_t i = 0; i < command.Flags.size(); ++i) {
      EXPECT_EQ(command.Flags[i].Name, definition.Flags[i].Name);
      EXPECT_EQ(command.Flags[i].Description, definition.Flags[i].Usage);
      EXPECT_EQ(command.Flags[i].HasValue, definition.Flags[i].Kind != FlagKind::Switch);
    }
  }
}

// Samples commands whose flags differ in kind or count. A name such as "namespace, n" is one flag
// with two spellings, and an empty list means that the command takes no flags at all.
TEST(CommandTable, FlagsHaveTheirKindsAndOrder) {
  const auto table = BuildCLICommands();
  struct Case {
    std::string command;
    std::vector<std::pair<std::string, FlagKind>> flags;
  };
  const std::vector<Case> cases = {
      {"init",
       {{"host", FlagKind::Text},
        {"u", FlagKind::Text},
        {"p", FlagKind::Text},
        {"insecure", FlagKind::Switch},
        {"s", FlagKind::Switch}}},
      {"cluster-services",
       {{"namespace, n", FlagKind::Text},
        {"all-namespaces", FlagKind::Switch},
        {"s", FlagKind::Switch},
        {"json", FlagKind::Switch}}},
      {"logging-config-create",
       {{"hostname", FlagKind::Text},
        {"port", FlagKind::Integer},
        {"type", FlagKind::Text},
        {"logsource", FlagKind::Text},
        {"namespace, n", FlagKind::Text}}},
      {"alb-configure",
       {{"albID", FlagKind::Text},
        {"enable", FlagKind::Switch},
        {"disable", FlagKind::Switch},
        {"user-ip", FlagKind::Text},
        {"s", FlagKind::Switch}}},
      {"messages", {}},
      {"cluster-user-subnet-add", {}},
      {"cluster-user-subnet-rm", {}},
  };
  for (const auto& c : cases) {
    // Collecting name and kind into one vector lets a single comparison cover order, spelling,
    // kind and number of flags.
    std::vector<std::pair<std::string, FlagKind>> actual;
    for (const auto& flag : find(table, c.command).Flags) actual.emplace_back(flag.Name, flag.Kind);
    EXPECT_EQ(actual, c.flags) << c.command;
  }
}

// Checks both directions: the eight commands listed must not have the "s" flag, and the other 32
// must have it as a switch. A new command without the flag therefore has to be added to the list.
TEST(CommandTable, QuietSwitchIsMissingOnlyWhereTheCommandsTakeNoMessagesFlag) {
  const std::set<std::string> withoutS = {"worker-update",           "messages",
                                          "cluster-user-subnet-add", "cluster-user-subnet-rm",
                                          "logging-config-get",      "logging-config-update",
                                          "logging-config-create",   "logging-config-rm"};
  for (const auto& command : BuildCLICommands()) {
    // FindFlag() returns null for a flag the command does not have. The pointer refers into the
    // table being looped over, which lives until the loop ends.
    const FlagDefinition* s = command.FindFlag("s");
    if (withoutS.count(command.Name)) {
      EXPECT_EQ(s, nullptr) << command.Name;
    } else {
      ASSERT_NE(s, nullptr) << command.Name;
      EXPECT_EQ(s->Kind, FlagKind::Switch) << command.Name;
      EXPECT_NE(s->Usage.find("Do not show message of the day"), std::string::npos);
    }
  }
}

// Usage lines are compared character by character, including line breaks, tabs and double spaces,
// so a change of wording in the table needs the same change here.
TEST(CommandTable, ComposedUsageLinesAndHelpTexts) {
  const auto table = BuildCLICommands();
  const std::vector<std::pair<std::string, std::string>> usages = {
      {"logging-config-get",
       "vk cs logging-config-get <cluster name or id> --logsource <log source>"},
      {"logging-config-update",
       "vk cs logging-config-update <cluster name or id> --id <logging config id> --logsource "
       "<log source> --type <log type> --hostname <log collector hostname> --port <log collector "
       "port>  or vk cs logging-config-update <cluster name or id> --namespace, n <Namespace found "
       "in the cluster> --hostname <log collector hostname> --port <log collector port> --type "
       "<syslog>"},
      {"logging-config-create",
       "vk cs logging-config-create <cluster name or id> --logsource <log source> --type <log "
       "type> --hostname <log collector hostname> --port <log collector port> or vk cs "
       "logging-config-create <cluster name or id> --namespace, n <namespace found in the "
       "cluster> --type <log type> --hostname <log collector hostname> --port <log collector "
       "port>"},
      {"logging-config-rm",
       "vk cs logging-config-rm <cluster name or id> --id <logging configuration id> or vk cs "
       "logging-config-rm <cluster name or id> --namespace, n <Namespace found in the cluster>"},
      {"alb-types", "vk cs alb-types"},
      {"albs", "vk cs albs --cluster <cluster name or id>"},
      {"alb-get", "vk cs alb-get --albID <alb id>"},
      {"alb-configure",
       "Enable ALB: vk cs alb-configure --albID <alb id> --enable\n\t Disable ALB: vk cs "
       "alb-configure --albID <alb id> --disable"},
      {"machine-types",
       "vk cs machine-types <location>,\n   Orvane Cloud Dedicated: vk cs machine-types"},
  };
  for (const auto& [name, usage] : usages) EXPECT_EQ(find(table, name).Usage, usage) << name;

  for (const auto* name : {"alb-get", "alb-configure"}) {
    EXPECT_EQ(
        find(table, name).FindFlag("albID")->Usage,
        "The ALB ID. To see available ALB IDs, run vk cs albs --cluster <cluster id or name>.");
  }
  // This help text is composed from a template with a placeholder for the default number of
  // workers. Finding "Defaults to 1" and no "{{" shows that the value was filled in when the table
  // was built.
  for (const auto* name : {"cluster-create", "worker-add"}) {
    const std::string help = find(table, name).FindFlag("workers")->Usage;
    EXPECT_NE(help.find("Defaults to 1"), std::string::npos) << help;
    EXPECT_EQ(help.find("{{"), std::string::npos) << help;
  }
}

// A definition such as "namespace, n" is split into its spellings, and Matches() compares against
// each of them in full. Neither the unsplit string nor the beginning "name" is accepted.
TEST(FlagDefinition, AcceptsTheLongAndTheOneLetterName) {
  const FlagDefinition both{"namespace, n", "help", FlagKind::Text};
  EXPECT_EQ(both.Names(), (std::vector<std::string_view>{"namespace", "n"}));
  EXPECT_TRUE(both.Matches("namespace"));
  EXPECT_TRUE(both.Matches("n"));
  EXPECT_FALSE(both.Matches("namespace, n"));
  EXPECT_FALSE(both.Matches("name"));

  const auto table = BuildCLICommands();
  const auto& api = find(table, "api");
  // Comparing addresses shows that FindFlag() returns a pointer to the table's own entry and not
  // to a copy.
  EXPECT_EQ(api.FindFlag("skip-ssl-validation"), &api.Flags[1]);
  EXPECT_EQ(api.FindFlag("skip"), nullptr);
  // Finding a flag by its short spelling still yields the full definition, whose Name holds both.
  EXPECT_EQ(find(table, "cluster-services").FindFlag("n")->Name, "namespace, n");
}

// Checks sample commands by name, then the number of commands per handler, so a command routed to
// the wrong group shows up even if it is not among the samples.
TEST(CommandTable, RoutesEveryCommandToItsHandler) {
  const auto table = BuildCLICommands();
  const std::vector<std::pair<std::string, HandlerKind>> cases = {
      {"api", HandlerKind::Auth},
      {"api-key-reset", HandlerKind::Auth},
      {"credentials-unset", HandlerKind::Auth},
      {"init", HandlerKind::Init},
      {"webhook-create", HandlerKind::Event},
      {"logging-config-create", HandlerKind::Cluster},
      {"cluster-services", HandlerKind::Resource},
      {"messages", HandlerKind::Resource},
      {"worker-update", HandlerKind::Worker},
      {"albs", HandlerKind::Alb},
  };
  for (const auto& [name, handler] : cases)
    EXPECT_EQ(find(table, name).Run.Handler, handler) << name;
  // The five totals below add up to 38. With "init" for Init and "webhook-create" for Event,
  // checked above, that accounts for the 40 commands of the table.
  std::map<HandlerKind, int> perHandler;
  for (const auto& command : table) ++perHandler[command.Run.Handler];
  EXPECT_EQ(perHandler[HandlerKind::Cluster], 15);
  EXPECT_EQ(perHandler[HandlerKind::Worker], 7);
  EXPECT_EQ(perHandler[HandlerKind::Resource], 8);
  EXPECT_EQ(perHandler[HandlerKind::Auth], 4);
  EXPECT_EQ(perHandler[HandlerKind::Alb], 4);
}

TEST(CommandTable, NamespacesHoldOnlyCs) {
  // Stops the test on a wrong size, as the next lines index the first element.
  ASSERT_EQ(Namespaces().size(), 1u);
  EXPECT_EQ(Namespaces()[0].Name, "cs");
  EXPECT_NE(Namespaces()[0].Description.find("Plug-in for the Orvane Cloud Deradorur Oreziva"),
            std::string::npos);
}

}  // namespace
}  // namespace cs::models
