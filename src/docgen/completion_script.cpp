#include "docgen/completion_script.h"

#include <string_view>

namespace cs::docgen {

namespace {

std::string joined(const std::vector<std::string>& words, std::string_view separator = " ") {
  std::string out;
  for (const auto& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

std::vector<std::string> commandWords(const std::vector<models::CommandDefinition>& commands) {
  std::vector<std::string> words;
  for (const auto& command : commands) words.push_back(command.Name);
  return words;
}

std::vector<std::string> flagWords(const models::CommandDefinition& command) {
  std::vector<std::string> words;
  for (const auto& flag : command.Flags) {
    for (auto& name : DashedFlagNames(flag)) words.push_back(std::move(name));
  }
  return words;
}

// A text inside single quotes for bash and zsh ('...'\''...').
std::string shellQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c == '\n' || c == '\t' ? ' ' : c;
    }
  }
  return out + "'";
}

// A text inside single quotes for fish, where "\" and "'" are escaped.
std::string fishQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c == '\n' || c == '\t' ? ' ' : c;
  }
  return out + "'";
}

// zsh's _describe reads "word:description"; a ":" in the word is escaped.
std::string describeEntry(std::string_view word, std::string_view description) {
  std::string entry;
  for (char c : word) {
    if (c == ':') entry += '\\';
    entry += c;
  }
  return shellQuoted(entry + ":" + std::string(description));
}

}  // namespace

std::vector<std::string> DashedFlagNames(const models::FlagDefinition& flag) {
  std::vector<std::string> names;
  for (auto name : flag.Names()) {
    names.push_back((name.size() == 1 ? "-" : "--") + std::string(name));
  }
  return names;
}

std::string BashCompletion(const std::vector<models::CommandDefinition>& commands) {
  std::string script =
      "# bash completion of the Velmora CLI's container-service commands (vk cs ...).\n"
      "# Generated from the plug-in's command table.\n"
      "_vk_cs_flags() {\n"
      "  case $1 in\n";
  for (const auto& command : commands) {
    script += "    " + command.Name + ") echo " + shellQuoted(joined(flagWords(command))) + " ;;\n";
  }
  script +=
      "  esac\n"
      "}\n"
      "\n"
      "_vk() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]}\n"
      "  local commands=" +
      shellQuoted("help " + joined(commandWords(commands))) +
      "\n"
      "  COMPREPLY=()\n"
      "  if ((COMP_CWORD == 1)); then\n"
      "    COMPREPLY=($(compgen -W cs -- \"$cur\"))\n"
      "    return 0\n"
      "  fi\n"
      "  [[ ${COMP_WORDS[1]} == cs ]] || return 0\n"
      "  if ((COMP_CWORD == 2)) || { ((COMP_CWORD == 3)) && [[ ${COMP_WORDS[2]} == help ]]; }; "
      "then\n"
      "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
      "  elif [[ $cur == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$(_vk_cs_flags \"${COMP_WORDS[2]}\")\" -- \"$cur\"))\n"
      "  fi\n"
      "  return 0\n"
      "}\n"
      "complete -F _vk vk\n";
  return script;
}

std::string ZshCompletion(const std::vector<models::CommandDefinition>& commands) {
  std::string script =
      "#compdef vk\n"
      "# zsh completion of the Velmora CLI's container-service commands (vk cs ...).\n"
      "# Generated from the plug-in's command table.\n"
      "\n"
      "local -a cs_commands flags\n"
      "cs_commands=(\n"
      "  'help:Show help'\n";
  for (const auto& command : commands) {
    script += "  " + describeEntry(command.Name, command.Description) + "\n";
  }
  script +=
      ")\n"
      "if (( CURRENT == 2 )); then\n"
      "  compadd cs\n"
      "  return\n"
      "fi\n"
      "[[ $words[2] == cs ]] || return 1\n"
      "if (( CURRENT == 3 )) || { (( CURRENT == 4 )) && [[ $words[3] == help ]] }; then\n"
      "  _describe 'command' cs_commands\n"
      "  return\n"
      "fi\n"
      "[[ $PREFIX == -* ]] || return 1\n"
      "case $words[3] in\n";
  for (const auto& command : commands) {
    if (command.Flags.empty()) continue;
    script += "  " + command.Name + ")\n    flags=(\n";
    for (const auto& flag : command.Flags) {
      for (const auto& name : DashedFlagNames(flag)) {
        script += "      " + describeEntry(name, flag.Usage) + "\n";
      }
    }
    script += "    ) ;;\n";
  }
  script +=
      "esac\n"
      "(( ${#flags} )) && _describe 'flag' flags\n";
  return script;
}

std::string FishCompletion(const std::vector<models::CommandDefinition>& commands) {
  const std::string all = joined(commandWords(commands));
  std::string script =
      "# fish completion of the Velmora CLI's container-service commands (vk cs ...).\n"
      "# Generated from the plug-in's command table.\n"
      "complete -c vk -f -n __fish_use_subcommand -a cs -d 'Kubernetes clusters'\n";
  const std::string atCommandWord =
      "'__fish_seen_subcommand_from cs; and not __fish_seen_subcommand_from " + all + "'";
  script += "complete -c vk -f -n " + atCommandWord + " -a help -d 'Show help'\n";
  for (const auto& command : commands) {
    script += "complete -c vk -f -n " + atCommandWord + " -a " + command.Name + " -d " +
              fishQuoted(command.Description) + "\n";
  }
  for (const auto& command : commands) {
    for (const auto& flag : command.Flags) {
      for (auto name : flag.Names()) {
        script += "complete -c vk -f -n '__fish_seen_subcommand_from " + command.Name + "' " +
                  (name.size() == 1 ? "-s " : "-l ") + std::string(name) + " -d " +
                  fishQuoted(flag.Usage) + "\n";
      }
    }
  }
  return script;
}

}  // namespace cs::docgen
