// The command-line parser of the plug-in: a small, table-driven parser for
// the "vk cs <command> [flags] [arguments]" shape.
//
// Contract:
// - Every command has typed flags (switch, text, integer). A flag name may
//   hold a long and a one-letter form separated by ", " ("namespace, n");
//   either is accepted, with one or two leading dashes.
// - Values attach as "--flag=value" or follow as the next element
//   ("--flag value"); a switch takes no following value but accepts
//   "--switch=false". Flags may come before, between or after positional
//   arguments; "--" ends the flags. A flag given twice keeps the last value.
// - "help", "-h", "--help" print the general help; "help <command>" and
//   "<command> --help" print that command's help.
// - A command word outside the table prints a message naming it, a "Did
//   you mean" line with the closest command words when one is within two
//   edits (command_suggestion.h), and the general help (status 1); a malformed flag prints
//   "FAILED", "Incorrect Usage.", the reason and the command's help (status 1).
// ParseCommandLine is pure; CliApp does the printing and calls the action.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "plugin/models/command_definition.h"

namespace cs::commands {

using models::FlagDefinition;
using models::FlagKind;
namespace flags = models::flags;

class ParseContext;
using CommandAction = std::function<void(const ParseContext&)>;

// One command of the parser: its table record (name, usage, description,
// flags; owned by the command table, not copied) and the action that runs it.
struct CliCommand {
  const models::CommandDefinition* definition = nullptr;
  CommandAction action;

  const std::string& Name() const { return definition->Name; }
  // The flag definition that carries `name` (long or short form), if any.
  const FlagDefinition* FindFlag(std::string_view name) const { return definition->FindFlag(name); }
};

class CliApp;

// What a handler gets: the command word, the positional arguments and typed
// flag lookups. A flag is named by its constant (models::flags), whose type
// picks the lookup, so a misspelt flag or one of the wrong kind does not
// compile. Reading a flag that the command's table entry does not list is a
// fault of the caller and throws std::logic_error; code shared by commands
// with and without a flag asks Defines first.
class ParseContext {
 public:
  ParseContext() = default;
  ParseContext(const CliCommand* command, std::vector<std::string> args,
               std::map<std::string, std::string> values, const CliApp* app = nullptr);

  const std::string& Command() const;
  const std::vector<std::string>& Args() const { return args_; }
  // The text given, "" when not given.
  std::string String(models::TextFlag flag) const;
  // Whether the switch was given (and not as "=false").
  bool Bool(models::SwitchFlag flag) const;
  // The integer given, 0 when not given.
  long long Int(models::IntegerFlag flag) const;
  // Whether the flag appeared on the command line at all.
  template <FlagKind K>
  bool IsSet(models::FlagName<K> flag) const {
    return rawValue(definedFlag(flag)) != nullptr;
  }
  // Whether the command's table entry lists the flag.
  template <FlagKind K>
  bool Defines(models::FlagName<K> flag) const {
    return command_ && command_->definition->FindFlag(flag);
  }
  // Prints the help text of the named command to the app's output.
  void ShowCommandHelp(std::string_view command) const;

 private:
  // The command's flag of these names and kind; throws when it has none.
  template <FlagKind K>
  const FlagDefinition& definedFlag(models::FlagName<K> flag) const {
    const FlagDefinition* found = command_ ? command_->definition->FindFlag(flag) : nullptr;
    if (!found) undefinedFlag(flag.names);
    return *found;
  }
  [[noreturn]] void undefinedFlag(std::string_view names) const;
  const std::string* rawValue(const FlagDefinition& flag) const;

  const CliCommand* command_ = nullptr;
  std::vector<std::string> args_;
  // Keyed by the flag's full table name ("namespace, n"), already validated.
  std::map<std::string, std::string> values_;
  const CliApp* app_ = nullptr;
};

// Outcomes of parsing one command line (program name already removed).
struct ShowGeneralHelp {};
struct ShowCommandHelp {
  const CliCommand* command;
};
struct UnknownCommand {
  std::string word;
};
struct UsageError {
  const CliCommand* command;
  std::string reason;
};
struct Invoke {
  const CliCommand* command;
  std::vector<std::string> args;
  std::map<std::string, std::string> values;
};
using ParseOutcome =
    std::variant<ShowGeneralHelp, ShowCommandHelp, UnknownCommand, UsageError, Invoke>;

ParseOutcome ParseCommandLine(const std::vector<CliCommand>& commands,
                              const std::vector<std::string>& args);

// Renders one command's help text; the default is the command table's help
// layout (models::RenderCommandHelp with models::HelpTemplate()).
using HelpRenderer = std::function<std::string(const CliCommand&)>;
// Colours "FAILED" for the usage failure; identity by default.
using FailureColorizer = std::function<std::string(std::string_view)>;

class CliApp {
 public:
  // How the user invokes the plug-in, shown in the general help ("vk cs").
  std::string invocation = "vk cs";
  std::vector<CliCommand> commands;
  HelpRenderer helpRenderer;
  FailureColorizer failureColor;
  std::ostream* out = nullptr;  // standard output when null

  // Runs the vector whose first element stands for the program name.
  // Returns 0 after a command or help, 1 after a usage error or an unknown
  // command. Exceptions of the action pass through.
  int Run(const std::vector<std::string>& argv) const;

  const CliCommand* Find(std::string_view name) const;
  std::string CommandHelp(const CliCommand& command) const;
  std::string GeneralHelp() const;
  std::ostream& Out() const;
};

}  // namespace cs::commands
