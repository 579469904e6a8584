// The command-line parser: the input is split at NUL bytes into an argument
// vector (after the program name) and run through the plug-in's parser
// configured from the real command table, help rendering included. No
// command has an action here, so nothing beyond the parser runs.
//
// Invariants: an accepted command line names a command of the table, every
// value it holds belongs to one of that command's flags, switches are
// "true"/"false" and integer flags hold an integer.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "fuzz_check.h"
#include "plugin/commands/command_line/cli_app.h"
#include "plugin/models/command_table.h"

namespace {

const cs::commands::CliApp& app() {
  static const cs::commands::CliApp instance = [] {
    cs::commands::CliApp made;
    for (const auto& definition : cs::models::CLICommands()) {
      made.commands.push_back(cs::commands::CliCommand{&definition, {}});
    }
    return made;
  }();
  return instance;
}

std::vector<std::string> splitAtNul(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty() || size == 0 || data[size - 1] == 0) args.push_back(std::move(current));
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const auto& parser = app();
  std::vector<std::string> args = splitAtNul(data, size);

  auto outcome = cs::commands::ParseCommandLine(parser.commands, args);
  if (auto* invoke = std::get_if<cs::commands::Invoke>(&outcome)) {
    FUZZ_CHECK(parser.Find(invoke->command->Name()) == invoke->command, "a table command");
    for (const auto& [name, value] : invoke->values) {
      const cs::models::FlagDefinition* flag = nullptr;
      for (const auto& candidate : invoke->command->definition->Flags) {
        if (candidate.Name == name) flag = &candidate;
      }
      FUZZ_CHECK(flag != nullptr, "a value belongs to a flag of the command");
      if (flag->Kind == cs::models::FlagKind::Switch) {
        FUZZ_CHECK(value == "true" || value == "false", "a switch is true or false");
      }
      if (flag->Kind == cs::models::FlagKind::Integer) {
        std::string_view digits = value;
        if (digits.starts_with('+')) digits.remove_prefix(1);
        long long number = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        FUZZ_CHECK(!digits.empty() && error == std::errc() && end == digits.data() + digits.size(),
                   "an integer flag holds an integer");
      }
    }
  }

  std::ostringstream out;
  cs::commands::CliApp running = parser;
  running.out = &out;
  std::vector<std::string> argv{"container-service"};
  argv.insert(argv.end(), args.begin(), args.end());
  (void)running.Run(argv);
  return 0;
}
