// The records of the command table: one CommandDefinition per command word,
// each with its ordered FlagDefinitions.
//
// These records drive both the metadata reported to the host and the
// command-line parser, so everything the parser needs is here: the command
// word, the usage line, the translated description, the command's identity
// (which the dispatcher routes to what runs it), and per flag its kind, its
// names and its translated help text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/models/command_flags.h"

namespace cs::models {

// The commands of the table, one value each. The table's entries carry
// theirs, and the dispatcher's routes (plugin/commands/command_routes) are
// keyed by it: a value without a route does not compile, a value without an
// entry or with two stops the table build (CheckCommandTable).
enum class CommandId : unsigned char {
  kAlbConfigure,
  kAlbGet,
  kAlbTypes,
  kAlbs,
  kApi,
  kApiKeyReset,
  kClusterConfig,
  kClusterCreate,
  kClusterGet,
  kClusterRm,
  kClusterServiceBind,
  kClusterServiceUnbind,
  kClusterServices,
  kClusterSubnetAdd,
  kClusterSubnetCreate,
  kClusterUpdate,
  kClusterUserSubnetAdd,
  kClusterUserSubnetRm,
  kClusters,
  kCredentialsSet,
  kCredentialsUnset,
  kInit,
  kKubeVersions,
  kLocations,
  kLoggingConfigCreate,
  kLoggingConfigGet,
  kLoggingConfigRm,
  kLoggingConfigUpdate,
  kMachineTypes,
  kMessages,
  kSubnets,
  kVlans,
  kWebhookCreate,
  kWorkerAdd,
  kWorkerGet,
  kWorkerReboot,
  kWorkerReload,
  kWorkerRm,
  kWorkerUpdate,
  kWorkers,
};
// How many commands there are: one more than the last CommandId.
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(CommandId::kWorkers) + 1;
// The identity of an entry that was given none; no command has it, so the
// table check refuses such an entry instead of taking it for the first
// command.
inline constexpr CommandId kNoCommand = static_cast<CommandId>(kCommandCount);

struct FlagDefinition {
  // The names as written in the table: a long name, optionally followed by
  // ", " and a one-letter name ("namespace, n"). Reported unchanged.
  std::string Name;
  // The translated help text.
  std::string Usage;
  FlagKind Kind = FlagKind::Switch;

  // The separate names, in table order: {"namespace", "n"}.
  std::vector<std::string_view> Names() const;
  // Whether `name` (without dashes) is one of Names().
  bool Matches(std::string_view name) const;
  // False for switches, true for flags that take a value.
  bool HasValue() const { return Kind != FlagKind::Switch; }
};

struct CommandDefinition {
  std::string Name{};         // the command word typed after "vk cs"
  std::string Usage{};        // the usage line; may span lines
  std::string Description{};  // translated
  std::string Category{};     // the namespace, "cs" for every command
  std::vector<FlagDefinition> Flags{};
  CommandId Id = kNoCommand;

  // The flag one of whose names is `name` (without dashes), or nullptr.
  const FlagDefinition* FindFlag(std::string_view name) const;
  // The entry's flag of `flag`'s names and kind, or nullptr.
  template <FlagKind K>
  const FlagDefinition* FindFlag(FlagName<K> flag) const {
    for (const auto& listed : Flags) {
      if (listed.Name == flag.names && listed.Kind == K) return &listed;
    }
    return nullptr;
  }
};

}  // namespace cs::models
