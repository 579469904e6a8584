// What each argument of a command is, for shell completion, read from the
// command table: the usage line says where a cluster goes ("vk cs workers
// <cluster name or id>", "vk cs albs --cluster <cluster name or id>"), the
// flags say which of them take a value and which take a file name.
#pragma once

#include <string>
#include <vector>

#include "plugin/models/command_definition.h"

namespace cs::docgen {

struct CompletionArguments {
  // Flag names with their dashes ("--namespace", "-n"), in table order.
  std::vector<std::string> flags;
  // Those that take a value: the next word is not a positional argument.
  std::vector<std::string> valueFlags;
  // Those whose value is a cluster name.
  std::vector<std::string> clusterFlags;
  // Those whose value is a file name.
  std::vector<std::string> fileFlags;
  // The positional argument (1 = the first after the command word) that is
  // a cluster; 0 when none is.
  int clusterPosition = 0;
};

// The arguments of `command`. Only the first usage line counts (later ones
// are alternatives such as the Dedicated form); a placeholder that begins
// with "<cluster" is a cluster, after a flag that flag's value.
CompletionArguments ArgumentsOf(const models::CommandDefinition& command);

}  // namespace cs::docgen
