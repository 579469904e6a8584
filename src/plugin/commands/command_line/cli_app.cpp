/*
 * Turns an argument vector into one outcome and acts on it. Run drops the program name,
 * ParseCommandLine sorts the rest into help, an unknown word, a usage error or an invocation
 * without printing, and Run then prints the result or calls the action with a ParseContext. Flag
 * values travel as text in a map keyed by the flag's full table name, and the typed getters
 * convert them on reading. Outcomes and contexts hold pointers into the command list, so that list
 * must stay unchanged until the action has returned.
 */
#include "plugin/commands/command_line/cli_app.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "plugin/commands/command_line/command_suggestion.h"
#include "plugin/models/help_template.h"
#include "sdk/base/bool_text.h"
#include "sdk/base/text_parsing.h"
#include "sdk/terminal/control_text.h"

namespace cs::commands {

namespace {

bool isHelpWord(std::string_view word) {
  return word == "help" || word == "h" || word == "-h" || word == "--help";
}

}  // namespace

ParseContext::ParseContext(const CliCommand* command, std::vector<std::string> args,
                           std::map<std::string, std::string> values, const CliApp* app)
    : command_(command), args_(std::move(args)), values_(std::move(values)), app_(app) {}

// A context built without a command still has to return a reference, so the empty name is a static
// that outlives the call.
const std::string& ParseContext::Command() const {
  static const std::string none;
  return command_ ? command_->Name() : none;
}

void ParseContext::undefinedFlag(std::string_view names) const {
  throw std::logic_error("the command '" + Command() + "' has no flag '" + std::string(names) +
                         "' of that kind");
}

// Null means the flag was not on the command line, while "--flag=" yields a pointer to an empty
// string; IsSet depends on that difference.
const std::string* ParseContext::rawValue(const FlagDefinition& flag) const {
  auto it = values_.find(flag.Name);
  return it == values_.end() ? nullptr : &it->second;
}

std::string ParseContext::String(models::TextFlag flag) const {
  const std::string* value = rawValue(definedFlag(flag));
  return value ? *value : std::string();
}

// The literal has to match what sdk::BoolText writes for true, because ParseCommandLine stores
// switches through it.
bool ParseContext::Bool(models::SwitchFlag flag) const {
  const std::string* value = rawValue(definedFlag(flag));
  return value && *value == "true";
}

// ParseCommandLine has already refused text that sdk::ParseInteger cannot read, so the second
// fallback matters only for a context filled by other means. A given 0 and an absent flag look the
// same here; IsSet tells them apart.
long long ParseContext::Int(models::IntegerFlag flag) const {
  const std::string* value = rawValue(definedFlag(flag));
  if (!value) return 0;
  return sdk::ParseInteger(*value).value_or(0);
}

// Without an app, or with a name the app does not hold, this prints nothing and reports nothing.
void ParseContext::ShowCommandHelp(std::string_view name) const {
  if (!app_) return;
  const CliCommand* command = app_->Find(name);
  if (command) app_->Out() << app_->CommandHelp(*command);
}

// The command pointers in the result point into `commands`, so the vector must outlive the
// outcome. Parsing stops at the first problem, and values gathered up to then are dropped.
ParseOutcome ParseCommandLine(const std::vector<CliCommand>& commands,
                              const std::vector<std::string>& args) {
  auto find = [&](std::string_view word) -> const CliCommand* {
    for (const auto& command : commands) {
      if (command.Name() == word) return &command;
    }
    return nullptr;
  };

  if (args.empty()) return ShowGeneralHelp{};
  const std::string& word = args.front();
  // Help words are tested before the table, so a command with one of these names could not be
  // reached. Words after the second are ignored: "help a b" shows the help of a.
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
    // A lone "-" and an empty argument are positional. A negative number such as "-5" is taken for
    // a flag named 5 unless "--" came before it.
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
    // What is left after the dashes must start a name: "---x" leaves "-x" and "--=v" leaves "=v",
    // and both are refused.
    if (body.empty() || body.front() == '-' || body.front() == '=') {
      return UsageError{command, "bad flag syntax: " + arg};
    }
    std::string_view flagName = body;
    std::optional<std::string> attached;
    // The split is at the first "=", so "--label=a=b" gives the name label and the value "a=b".
    // "--label=" attaches an empty value, which still counts as given and keeps the next argument
    // from being consumed.
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
      flagName = body.substr(0, eq);
      attached = std::string(body.substr(eq + 1));
    }
    // The flag as the user wrote it, for the messages.
    std::string shown = arg.substr(0, arg.size() - body.size()) + std::string(flagName);
    const FlagDefinition* flag = command->FindFlag(flagName);
    if (!flag) {
      // Reached only when the command has no such flag of its own, so a table entry that defines h
      // keeps it. Help ends the parse at once: later arguments go unchecked, but a malformed flag
      // before it has already returned its error.
      if (flagName == "h" || flagName == "help") return ShowCommandHelp{command};
      return UsageError{command, "flag provided but not defined: " + shown};
    }
    switch (flag->Kind) {
      case FlagKind::Switch: {
        // A bare switch means true and leaves the next element alone: "--force false" sets the
        // switch and passes "false" on as a positional argument.
        bool value = true;
        if (attached) {
          auto parsed = sdk::ParseBoolText(*attached);
          if (!parsed) {
            return UsageError{command,
                              "invalid boolean value \"" + *attached + "\" for flag " + shown};
          }
          value = *parsed;
        }
        // Keyed by the table name and not by the form typed, so both forms share one slot: with a
        // flag "namespace, n", "-n a --namespace b" ends as b.
        invoke.values[flag->Name] = sdk::BoolText(value);
        break;
      }
      case FlagKind::Text:
      case FlagKind::Integer: {
        std::string value;
        if (attached) {
          value = *attached;
        } else if (i + 1 < args.size()) {
          // The next element is taken whatever it looks like, even "--" or another flag: "--name
          // --force" stores "--force" as the value. Advancing i keeps the loop from reading it
          // again.
          value = args[++i];
        } else {
          return UsageError{command, "flag needs an argument: " + shown};
        }
        // Checking here turns a bad number into a usage error before the action runs; the text is
        // stored as typed and converted again by Int.
        if (flag->Kind == FlagKind::Integer && !sdk::ParseInteger(value)) {
          return UsageError{
              command, "invalid value \"" + value + "\" for flag " + shown + ": not an integer"};
        }
        invoke.values[flag->Name] = value;
        break;
      }
    }
  }
  return invoke;
}

// The pointer refers to an element of `commands` and is invalidated when that vector grows or is
// replaced.
const CliCommand* CliApp::Find(std::string_view wanted) const {
  for (const auto& command : commands) {
    if (command.Name() == wanted) return &command;
  }
  return nullptr;
}

std::ostream& CliApp::Out() const { return out ? *out : std::cout; }

std::string CliApp::CommandHelp(const CliCommand& command) const {
  if (helpRenderer) return helpRenderer(command);
  return models::RenderCommandHelp(*command.definition);
}

std::string CliApp::GeneralHelp() const {
  std::vector<const models::CommandDefinition*> definitions;
  definitions.reserve(commands.size());
  for (const auto& command : commands) definitions.push_back(command.definition);
  return models::RenderGeneralHelp(definitions) + "\nEnter '" + invocation +
         " help [command]' for more information about a command.\n";
}

// An empty vector is treated like one holding just the program name: both lead to the general help
// and status 0.
int CliApp::Run(const std::vector<std::string>& argv) const {
  std::vector<std::string> args;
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
    std::vector<std::string> words;
    for (const auto& command : commands) words.push_back(command.Name());
    std::string suggestion = SuggestionLine(unknown->word, words);
    // The user's own word is echoed: shown with its controls escaped like
    // any outside text.
    os << "'" << sdk::terminal::EscapeControls(unknown->word)
       << "' is not a registered command. See '" << invocation << " help'.\n"
       << (suggestion.empty() ? "" : suggestion + "\n") << "\n"
       << GeneralHelp();
    return 1;
  }
  if (auto* usage = std::get_if<UsageError>(&outcome)) {
    // The coloured word is written unescaped, since escaping would turn its colour codes into
    // visible text. The reason below it quotes the user's input and is therefore escaped.
    std::string failed = failureColor ? failureColor("FAILED") : std::string("FAILED");
    os << failed << "\n"
       << "Incorrect Usage.\n"
       << sdk::terminal::EscapeControls(usage->reason) << "\n\n"
       << CommandHelp(*usage->command);
    return 1;
  }
  auto& invoke = std::get<Invoke>(outcome);
  // Only the arguments and values are moved out; `invoke.command` is a plain pointer and remains
  // usable on the next line. A command without an action does nothing and still returns 0.
  ParseContext context(invoke.command, std::move(invoke.args), std::move(invoke.values), this);
  if (invoke.command->action) invoke.command->action(context);
  return 0;
}

}  // namespace cs::commands
