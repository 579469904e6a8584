/*
 * Parses a command line against a table of commands and runs the chosen action. ParseCommandLine
 * prints nothing: it returns one outcome, which CliApp::Run turns into help, an error text or a
 * call. Flag values travel as strings keyed by the flag's main name, already checked for their
 * kind, and ParseContext converts them back when an action asks. An unknown command or a usage
 * error gives exit code 1, the other outcomes 0.
 */
#include "plugin/commands/cli_app.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "plugin/i18n/translate.h"

namespace cs::commands {

namespace {

// Accepts just the listed spellings, so "yes" or "tRUE" gives nullopt, which lets the caller tell
// a bad word from false.
std::optional<bool> parseBool(std::string_view text) {
  static constexpr std::string_view yes[] = {"1", "t", "T", "TRUE", "true", "True"};
  static constexpr std::string_view no[] = {"0", "f", "F", "FALSE", "false", "False"};
  for (auto form : yes) {
    if (text == form) return true;
  }
  for (auto form : no) {
    if (text == form) return false;
  }
  return std::nullopt;
}

std::optional<long long> parseInt(std::string_view text) {
  // std::from_chars takes a minus sign but no plus, so one leading plus is dropped first: "+5"
  // gives 5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text, as in "12x", where parsing stops at the x. A number too
  // large for long long sets ec and is rejected too.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// For display: "s" becomes "-s" and "json" becomes "--json". The parser itself takes one or two
// dashes with a name of any length.
std::string dashed(std::string_view name) {
  return (name.size() == 1 ? "-" : "--") + std::string(name);
}

bool isHelpWord(std::string_view word) {
  return word == "help" || word == "h" || word == "-h" || word == "--help";
}

}  // namespace

// Joins the names with commas and puts the usage after a tab. A Text flag with the names "file"
// and "f" gives "--file value, -f value"; a switch leaves out "value".
std::string FlagHelpLine(const FlagDefinition& flag) {
  std::string line;
  for (auto part : flag.Names()) {
    if (!line.empty()) line += ", ";
    line += dashed(part);
    if (flag.Kind != FlagKind::Switch) line += " value";
  }
  return line + "\t" + flag.Usage;
}

// The result points into flags, so it is good only while that list is unchanged. Null means no
// flag answers to the name.
const FlagDefinition* CliCommand::FindFlag(std::string_view wanted) const {
  for (const auto& flag : flags) {
    if (flag.Matches(wanted)) return &flag;
  }
  return nullptr;
}

ParseContext::ParseContext(const CliCommand* command, std::vector<std::string> args,
                           std::map<std::string, std::string> values, const CliApp* app)
    : command_(command), args_(std::move(args)), values_(std::move(values)), app_(app) {}

const std::string& ParseContext::Command() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  return command_ ? command_->name : none;
}

// Translates the asked name to the flag's main name, under which the parser stored the value. Null
// covers an undefined flag, a flag of another kind and a flag not given, so the typed getters fall
// back to their defaults in these cases.
const std::string* ParseContext::rawValue(std::string_view name, FlagKind kind) const {
  if (!command_) return nullptr;
  const FlagDefinition* flag = command_->FindFlag(name);
  if (!flag || flag->Kind != kind) return nullptr;
  auto it = values_.find(flag->Name);
  return it == values_.end() ? nullptr : &it->second;
}

std::string ParseContext::String(std::string_view name) const {
  const std::string* value = rawValue(name, FlagKind::Text);
  return value ? *value : std::string();
}

bool ParseContext::Bool(std::string_view name) const {
  const std::string* value = rawValue(name, FlagKind::Switch);
  // The parser stores switches as "true" or "false" whatever was typed, so "--json=T" matches
  // here.
  return value && *value == "true";
}

long long ParseContext::Int(std::string_view name) const {
  const std::string* value = rawValue(name, FlagKind::Integer);
  if (!value) return 0;
  // Zero may mean a given 0 or no flag at all; IsSet tells them apart.
  return parseInt(*value).value_or(0);
}

// Reports presence, not value, and ignores the kind: "--json=false" counts as set.
bool ParseContext::IsSet(std::string_view name) const {
  if (!command_) return false;
  const FlagDefinition* flag = command_->FindFlag(name);
  return flag && values_.count(flag->Name) > 0;
}

void ParseContext::ShowCommandHelp(std::string_view name) const {
  if (!app_) return;
  const CliCommand* command = app_->Find(name);
  if (command) app_->Out() << app_->CommandHelp(*command);
}

// The outcome holds pointers into commands, so that vector must outlive it and stay unchanged.
// Parsing stops at the first error or help request; later words are then not looked at.
ParseOutcome ParseCommandLine(const std::vector<CliCommand>& commands,
                              const std::vector<std::string>& args) {
  auto find = [&](std::string_view word) -> const CliCommand* {
    for (const auto& command : commands) {
      if (command.name == word) return &command;
    }
    return nullptr;
  };

  if (args.empty()) return ShowGeneralHelp{};
  const std::string& word = args.front();
  // Tested before the table, so a command called "help" or "h" could not be reached. Words after
  // the second are ignored.
  if (isHelpWord(word)) {
    if (args.size() < 2) return ShowGeneralHelp{};
    const CliCommand* command = find(args[1]);
    if (!command) return UnknownCommand{args[1]};
    return ShowCommandHelp{command};
  }
  const CliCommand* command = find(word);
  if (!command) return UnknownCommand{word};

  Invoke invoke{command, {}, {}};
  bool flagsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty word and a lone "-" are plain arguments, as is everything after "--". Flags may
    // stand before or after arguments, so "cluster-get mine --json" works.
    if (flagsEnded || arg.size() < 2 || arg.front() != '-') {
      invoke.args.push_back(arg);
      continue;
    }
    if (arg == "--") {
      flagsEnded = true;
      continue;
    }
    std::string_view body = arg;
    body.remove_prefix(body.starts_with("--") ? 2 : 1);
    // Rejects forms such as "---json" and "--=x", which have no usable name.
    if (body.empty() || body.front() == '-' || body.front() == '=') {
      return UsageError{command, "bad flag syntax: " + arg};
    }
    std::string_view flagName = body;
    std::optional<std::string> attached;
    // Splits at the first equals sign: "--label=a=b" gives "label" and "a=b". "--label=" attaches
    // an empty value, which differs from attaching none.
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
      flagName = body.substr(0, eq);
      attached = std::string(body.substr(eq + 1));
    }
    // The flag as the user wrote it, for the messages.
    std::string shown = arg.substr(0, arg.size() - body.size()) + std::string(flagName);
    const FlagDefinition* flag = command->FindFlag(flagName);
    if (!flag) {
      // Looked at after the command's own flags, so a command may define "h" for itself.
      if (flagName == "h" || flagName == "help") return ShowCommandHelp{command};
      return UsageError{command, "flag provided but not defined: " + shown};
    }
    switch (flag->Kind) {
      case FlagKind::Switch: {
        // A switch takes a value only through "=". In "--json false" the switch becomes true and
        // "false" stays a plain argument.
        bool value = true;
        if (attached) {
          auto parsed = parseBool(*attached);
          if (!parsed) {
            return UsageError{command,
                              "invalid boolean value \"" + *attached + "\" for flag " + shown};
          }
          value = *parsed;
        }
        // Stored under the main name, so different names of one flag share an entry and the last
        // one given wins.
        invoke.values[flag->Name] = value ? "true" : "false";
        break;
      }
      case FlagKind::Text:
      case FlagKind::Integer: {
        std::string value;
        if (attached) {
          value = *attached;
        } else if (i + 1 < args.size()) {
          // The next word is consumed whatever it looks like: a Text flag followed by "--json"
          // gets "--json" as its value.
          value = args[++i];
        } else {
          return UsageError{command, "flag needs an argument: " + shown};
        }
        if (flag->Kind == FlagKind::Integer && !parseInt(value)) {
          return UsageError{command, "invalid value \"" + value + "\" for flag " + shown +
                                         ": not an integer"};
        }
        invoke.values[flag->Name] = value;
        break;
      }
    }
  }
  return invoke;
}

const CliCommand* CliApp::Find(std::string_view wanted) const {
  for (const auto& command : commands) {
    if (command.name == wanted) return &command;
  }
  return nullptr;
}

std::ostream& CliApp::Out() const { return out ? *out : std::cout; }

std::string CliApp::CommandHelp(const CliCommand& command) const {
  if (helpRenderer) return helpRenderer(command);
  std::string text = i18n::T("NAME:") + "\n   " + command.name + " - " + command.description +
                     "\n\n" + i18n::T("USAGE:") + "\n   " + command.usage + "\n";
  if (!command.flags.empty()) {
    text += "\n" + i18n::T("OPTIONS:") + "\n";
    for (const auto& flag : command.flags) text += "   " + FlagHelpLine(flag) + "\n";
  }
  return text;
}

std::string CliApp::GeneralHelp() const {
  // Starting at the length of "help" keeps the subtraction in row from wrapping below zero. With a
  // longest name of 9, "albs" is followed by 8 spaces, so descriptions start three columns after
  // the longest name.
  size_t width = 4;  // "help"
  for (const auto& command : commands) width = std::max(width, command.name.size());
  auto row = [&](const std::string& name, const std::string& description) {
    return "   " + name + std::string(width - name.size() + 3, ' ') + description + "\n";
  };
  std::string text = i18n::T("NAME:") + "\n   " + name + "\n\n" + i18n::T("USAGE:") + "\n   " +
                     invocation + " command [arguments...] [command options]\n\n" +
                     i18n::T("COMMANDS:") + "\n";
  for (const auto& command : commands) text += row(command.name, command.description);
  text += row("help", i18n::T("Show a list of commands or help for one command"));
  text += "\n" +
          i18n::T("Enter '{{.Command}} help [command]' for more information about a command.",
                  {{"Command", invocation}}) +
          "\n";
  return text;
}

int CliApp::Run(const std::vector<std::string>& argv) const {
  std::vector<std::string> args;
  // Drops the program name; an empty argv leads to general help as well.
  if (argv.size() > 1) args.assign(argv.begin() + 1, argv.end());
  ParseOutcome outcome = ParseCommandLine(commands, args);
  std::ostream& os = Out();
  if (std::holds_alternative<ShowGeneralHelp>(outcome)) {
    os << GeneralHelp();
    return 0;
  }
  if (auto* help = std::get_if<ShowCommandHelp>(&outcome)) {
    os << CommandHelp(*help->command);
    return 0;
  }
  if (auto* unknown = std::get_if<UnknownCommand>(&outcome)) {
    os << i18n::T("'{{.Command}}' is not a registered command. See '{{.Invocation}} help'.",
                  {{"Command", unknown->word}, {"Invocation", invocation}})
       << "\n\n"
       << GeneralHelp();
    return 1;
  }
  if (auto* usage = std::get_if<UsageError>(&outcome)) {
    std::string failed = failureColor ? failureColor("FAILED") : std::string("FAILED");
    os << failed << "\n"
       << "Incorrect Usage.\n"
       << usage->reason << "\n\n"
       << CommandHelp(*usage->command);
    return 1;
  }
  auto& invoke = std::get<Invoke>(outcome);
  ParseContext context(invoke.command, std::move(invoke.args), std::move(invoke.values), this);
  // A command without an action does nothing and still gives 0. No result is read from the action,
  // so 0 follows whenever it returns.
  if (invoke.command->action) invoke.command->action(context);
  return 0;
}

}  // namespace cs::commands
