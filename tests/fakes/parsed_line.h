// ParsedLine: a parse context for flag-reading code, from a command line
// parsed against a single command.
//
//   const cs::commands::CliCommand c = ...;
//   auto context = fakes::ParsedLine(c, {"--cluster", "x"});
//
// The command's word is put in front of `line`; the context points at `c`,
// which must outlive it.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "plugin/commands/command_line/cli_app.h"

namespace fakes {

inline cs::commands::ParseContext ParsedLine(const cs::commands::CliCommand& command,
                                             std::vector<std::string> line) {
  line.insert(line.begin(), command.Name());
  auto outcome = cs::commands::ParseCommandLine({command}, line);
  auto& invoke = std::get<cs::commands::Invoke>(outcome);
  // The outcome points into the temporary table; rebind to `command`.
  return cs::commands::ParseContext(&command, invoke.args, invoke.values);
}

}  // namespace fakes
