// The command table: the 40 commands of the "cs" namespace with their usage
// lines, translated descriptions and ordered flags.
//
// It is the single source for the metadata reported to the host, for the
// command-line parser and for the routing of each command to its handler
// operation (by CommandDefinition::Id). The table is built once per process,
// on first use, after the plug-in translator has chosen its locale, so every
// description and flag help text is already in the user's language. It is
// sorted by name when built and never changes afterwards.
#pragma once

#include <vector>

#include "plugin/models/command_definition.h"
#include "sdk/base/result.h"
#include "sdk/plugin/plugin_metadata.h"

namespace cs::models {

// The worker count a command applies when none is given; quoted in the
// help text of the `workers` flags.
inline constexpr int DefaultWorkerNum = 1;
// The machine type of a lite cluster.
inline constexpr const char* DefaultMachineType = "free";
// The hardware isolation when none is given: shared machines.
inline constexpr const char* DefaultHardware = "shared";

// The shared command table, in name order ("alb-configure" ... "workers").
const std::vector<CommandDefinition>& CLICommands();

// A freshly built copy of the table, in name order. A table that fails
// CheckCommandTable throws std::logic_error, so a faulty entry stops the
// first use of the table (and its test) instead of one command.
std::vector<CommandDefinition> BuildCLICommands();

// What makes a table whole, the first fault named: every CommandId on
// exactly one entry, command names unique, no two flags of an entry sharing
// a name, and one kind per flag name across the table.
sdk::Status CheckCommandTable(const std::vector<CommandDefinition>& table);

// The plug-in's namespaces: the single namespace "cs".
const std::vector<sdk::plugin::Namespace>& Namespaces();

// Orders command definitions by name, byte-wise ascending. Names are
// unique, so the order is total.
struct NameSorter {
  bool operator()(const CommandDefinition& a, const CommandDefinition& b) const {
    return a.Name < b.Name;
  }
};

// Converts each definition of CLICommands() to a metadata Command: Namespace = Category, Alias
// empty, and per flag Name, Description = help text and HasValue = not a switch.
std::vector<sdk::plugin::Command> GetPluginCommandDefinition();

}  // namespace cs::models
