/*
 * Writes the bash, zsh and fish completion scripts for "vk cs" as strings, all from the same
 * command table. Each generator alternates fixed shell code with a part per command, and
 * ArgumentsOf decides which flags take a value, a file or a cluster and which position is a
 * cluster. ArgumentsOf in turn gets its flag names from DashedFlagNames, so names can be compared
 * as plain strings. Cluster names are not written into the scripts: these run the plug-in's name
 * query when a word is completed.
 */
#include "docgen/completion_script.h"

#include <algorithm>
#include <string_view>

#include "docgen/completion_arguments.h"

namespace cs::docgen {

namespace {

// The plug-in's query for its cached cluster names (kClusterNamesQuery of
// plugin/resources/cluster_name_cache.h, a layer the generator does not
// link; the completion tests run the real program with it).
constexpr std::string_view kNamesQuery = "CachedClusterNames";

// Nothing is quoted here, so a word that holds a blank would read as two in the script.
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

// A text inside single quotes for bash and zsh ('...'\''...').
std::string shellQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // The quote closes the string, stands escaped by itself and opens the string again: it's
    // becomes 'it'\''s'. Between single quotes the shell expands nothing, so a "$" or a backquote
    // in a description stays text.
    if (c == '\'') {
      out += "'\\''";
    } else {
      // Line breaks and tabs become blanks, which keeps a description on one line of the script.
      out += c == '\n' || c == '\t' ? ' ' : c;
    }
  }
  return out + "'";
}

// Each word single-quoted, blank separated: the elements of an array.
std::string quotedWords(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) {
    if (!out.empty()) out += ' ';
    out += shellQuoted(word);
  }
  return out;
}

// A text inside single quotes for fish, where "\" and "'" are escaped.
std::string fishQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // fish reads these two escapes inside single quotes, so the string need not be closed as in
    // shellQuoted: it's becomes 'it\'s'.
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
  // Only the word's colons are escaped, because _describe splits at the first bare one and takes
  // the rest as description: "a:b" with "x: y" becomes 'a\:b:x: y'. Quoting comes last, so that
  // the backslash reaches _describe unchanged.
  return shellQuoted(entry + ":" + std::string(description));
}

// The installed plug-in first (the program the host runs), then one on the
// search path (the Debian package's /usr/bin/container-service).
constexpr std::string_view kBashProgram =
    "  local program=${VELMORA_HOME:-$HOME}/.velmora/plugins/container-service/container-service\n"
    "  [[ -x $program ]] || program=$(type -P container-service) || return 0\n";

}  // namespace

// Puts one dash before a name of one character and two before a longer one: "n" gives "-n",
// "namespace" gives "--namespace". The scripts compare these strings with the words typed, and
// FishCompletion looks them up in the lists of ArgumentsOf, so the form has to be the same
// everywhere.
std::vector<std::string> DashedFlagNames(const models::FlagDefinition& flag) {
  std::vector<std::string> names;
  for (auto name : flag.Names()) {
    names.push_back((name.size() == 1 ? "-" : "--") + std::string(name));
  }
  return names;
}

std::string BashSetupLine(const std::string& path) { return "source " + path; }

// The zsh script never defines a function of this name: its text is the function's body, which zsh
// autoloads by file name. The script therefore has to be installed as _container_service.
std::string ZshSetupLine() { return "compdef _container_service vk"; }

// In the script, _container_service_vk is the entry point. It passes "vk cs ..." to
// _container_service_cs and all other words to the host's function. Command names go unquoted into
// the word list and the case patterns, so they have to be plain shell words.
std::string BashCompletion(const std::vector<models::CommandDefinition>& commands) {
  // The host lookup refuses _container_service_vk itself; otherwise sourcing the script twice
  // would make the function call itself without end. Loading the host's file may register another
  // function for vk, which is why _container_service_load_host runs complete again afterwards. The
  // looked mark is set before the loader runs, so the search happens once even when it finds
  // nothing.
  std::string script =
      "# bash completion of the Velmora CLI's container-service commands (vk cs ...).\n"
      "# Generated from the plug-in's command table.\n"
      "#\n"
      "# bash loads a completion by the command's name, and \"vk\" is the host CLI's;\n"
      "# one line in ~/.bashrc loads this one (after bash-completion, if you use it):\n"
      "#\n"
      "#   " +
      BashSetupLine("/usr/share/bash-completion/completions/container-service") +
      "\n"
      "#\n"
      "# It completes \"vk cs ...\" and hands the other vk words to the host CLI's own\n"
      "# completion when there is one, registered before or found by bash-completion.\n"
      "\n"
      "_container_service_host=\n"
      "_container_service_looked=\n"
      "\n"
      "# The completion function vk had, unless it is ours.\n"
      "_container_service_find_host() {\n"
      "  local registered pattern='-F ([^ ]+)'\n"
      "  registered=$(complete -p vk 2>/dev/null) || return 1\n"
      "  [[ $registered =~ $pattern ]] || return 1\n"
      "  [[ ${BASH_REMATCH[1]} == _container_service_vk ]] && return 1\n"
      "  _container_service_host=${BASH_REMATCH[1]}\n"
      "}\n"
      "\n"
      "# Once: the host's completion file through bash-completion's loader.\n"
      "_container_service_load_host() {\n"
      "  [[ -n $_container_service_host || -n $_container_service_looked ]] && return 0\n"
      "  _container_service_looked=1\n"
      "  local loader\n"
      "  for loader in _comp_load __load_completion; do\n"
      "    if declare -F \"$loader\" >/dev/null; then\n"
      "      \"$loader\" vk >/dev/null 2>&1\n"
      "      break\n"
      "    fi\n"
      "  done\n"
      "  _container_service_find_host\n"
      "  complete -F _container_service_vk vk\n"
      "}\n"
      "\n"
      "# Adds the words that begin with $1.\n"
      "_container_service_offer() {\n"
      "  local cur=$1 word\n"
      "  shift\n"
      "  for word; do\n"
      "    [[ $word == \"$cur\"* ]] && COMPREPLY+=(\"$word\")\n"
      "  done\n"
      "  return 0\n"
      "}\n"
      "\n"
      "# Adds the cached cluster names that begin with $1, quoted for the command\n"
      "# line: a name is data, never evaluated.\n"
      "_container_service_clusters() {\n"
      "  local cur=$1\n";
  // Goes into the body of _container_service_clusters, since it uses local and return, and sets
  // the $program that the next piece runs. With no program found, the function returns 0 and
  // offers no names.
  script += kBashProgram;
  // The test for an empty answer is needed because <<< adds a line end, so mapfile would read one
  // empty name from it. In _container_service_cs, word 0 is vk, word 1 is cs and word 2 the
  // command, so COMP_CWORD 2 completes the command itself and 3 its first argument. The lists
  // start as a single blank and clusterarg as 0, the values that hold for a command whose case arm
  // does not set them.
  script +=
      "  # The program picks and quotes the names: a shell loop over 10,000\n"
      "  # names takes a quarter of a second. The answer is taken whole, then\n"
      "  # split into lines as data (mapfile reads a pipe byte by byte).\n"
      "  local -a names\n"
      "  local answer\n"
      "  answer=$(\"$program\" " +
      std::string(kNamesQuery) +
      " bash \"$cur\" </dev/null 2>/dev/null)\n"
      "  [[ -n $answer ]] && mapfile -t names <<<\"$answer\"\n"
      "  COMPREPLY+=(\"${names[@]}\")\n"
      "  return 0\n"
      "}\n"
      "\n"
      "_container_service_files() {\n"
      "  if declare -F _filedir >/dev/null; then\n"
      "    _filedir\n"
      "  else\n"
      "    compopt -o filenames 2>/dev/null\n"
      "    mapfile -t COMPREPLY < <(compgen -f -- \"$1\")\n"
      "  fi\n"
      "}\n"
      "\n"
      "_container_service_cs() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  COMPREPLY=()\n"
      "  if ((COMP_CWORD == 2)) || { ((COMP_CWORD == 3)) && [[ ${COMP_WORDS[2]} == help ]]; }; "
      "then\n"
      "    _container_service_offer \"$cur\" help " +
      joined(commandWords(commands)) +
      "\n"
      "    return 0\n"
      "  fi\n"
      "  local flags=() values=' ' clusterflags=' ' fileflags=' ' clusterarg=0\n"
      "  case ${COMP_WORDS[2]} in\n";
  // Writes one case arm per command. The flags form an array because they are offered word by
  // word; the other lists are strings that are only searched.
  for (const auto& command : commands) {
    const auto arguments = ArgumentsOf(command);
    script += "    " + command.Name + ")\n      flags=(" + quotedWords(arguments.flags) + ")\n";
    if (!arguments.valueFlags.empty()) {
      // The blanks at both ends let the script search for " $prev " and so match whole words only:
      // without them "-n" would be found inside "--namespace".
      script += "      values=" + shellQuoted(" " + joined(arguments.valueFlags) + " ") + "\n";
    }
    if (!arguments.clusterFlags.empty()) {
      script +=
          "      clusterflags=" + shellQuoted(" " + joined(arguments.clusterFlags) + " ") + "\n";
    }
    if (!arguments.fileFlags.empty()) {
      script += "      fileflags=" + shellQuoted(" " + joined(arguments.fileFlags) + " ") + "\n";
    }
    if (arguments.clusterPosition > 0) {
      script += "      clusterarg=" + std::to_string(arguments.clusterPosition) + "\n";
    }
    script += "      ;;\n";
  }
  // The order of the tests matters: file and cluster flags are also in values, so testing values
  // first would end the completion with nothing offered. The loop counts the positional words
  // before the cursor and steps over flag values. With "-n" taking a value, "vk cs workers -n x "
  // has the cursor at word 5; the loop skips words 3 and 4, position stays 0, and 0 + 1 equals a
  // clusterarg of 1, so clusters are offered.
  script +=
      "    *) return 0 ;;\n"
      "  esac\n"
      "  if [[ $fileflags == *\" $prev \"* ]]; then\n"
      "    _container_service_files \"$cur\"\n"
      "  elif [[ $clusterflags == *\" $prev \"* ]]; then\n"
      "    _container_service_clusters \"$cur\"\n"
      "  elif [[ $values == *\" $prev \"* ]]; then\n"
      "    return 0\n"
      "  elif [[ $cur == -* ]]; then\n"
      "    _container_service_offer \"$cur\" \"${flags[@]}\"\n"
      "  elif ((clusterarg > 0)); then\n"
      "    local i position=0\n"
      "    for ((i = 3; i < COMP_CWORD; i++)); do\n"
      "      if [[ ${COMP_WORDS[i]} == -* ]]; then\n"
      "        [[ $values == *\" ${COMP_WORDS[i]} \"* ]] && i=$((i + 1))\n"
      "      else\n"
      "        position=$((position + 1))\n"
      "      fi\n"
      "    done\n"
      "    ((position + 1 == clusterarg)) && _container_service_clusters \"$cur\"\n"
      "  fi\n"
      "  return 0\n"
      "}\n"
      "\n"
      "_container_service_vk() {\n"
      "  if ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[1]} == cs ]]; then\n"
      "    _container_service_cs\n"
      "    return 0\n"
      "  fi\n"
      "  _container_service_load_host\n"
      "  COMPREPLY=()\n"
      "  [[ -n $_container_service_host ]] && \"$_container_service_host\" \"$@\"\n"
      "  if ((COMP_CWORD == 1)) && [[ cs == \"${COMP_WORDS[1]}\"* ]]; then\n"
      "    local word\n"
      "    for word in \"${COMPREPLY[@]}\"; do\n"
      "      [[ $word == cs ]] && return 0\n"
      "    done\n"
      "    COMPREPLY+=(cs)\n"
      "  fi\n"
      "  return 0\n"
      "}\n"
      "\n"
      "_container_service_find_host\n"
      "complete -F _container_service_vk vk\n";
  return script;
}

// The script's text runs as a function body, hence the local and return at its top level. zsh
// counts words from 1, so each index is one higher than in the bash script: $words[2] is cs,
// $words[3] the command, and arguments start at 4. The list is called cs_commands because the
// script later reads zsh's own commands table to find the program on the search path.
std::string ZshCompletion(const std::vector<models::CommandDefinition>& commands) {
  std::string script =
      "#compdef vk\n"
      "# zsh completion of the Velmora CLI's container-service commands (vk cs ...).\n"
      "# Generated from the plug-in's command table.\n"
      "#\n"
      "# compinit binds the first file of $fpath that declares \"#compdef vk\". When\n"
      "# the host CLI's own completion comes first, one line after compinit in\n"
      "# ~/.zshrc binds this one, which hands the other vk words to the host's _vk:\n"
      "#\n"
      "#   " +
      ZshSetupLine() +
      "\n"
      "\n"
      "if (( CURRENT < 3 )) || [[ $words[2] != cs ]]; then\n"
      "  local -a host\n"
      "  host=( ${^fpath}/_vk(N) )\n"
      "  if (( $+functions[_vk] || $#host )); then\n"
      "    (( $+functions[_vk] )) || autoload -Uz _vk\n"
      "    _vk \"$@\"\n"
      "  fi\n"
      "  (( CURRENT == 2 )) && compadd cs\n"
      "  return\n"
      "fi\n"
      "\n"
      "local -a cs_commands flags values clusterflags fileflags names\n"
      "local clusterarg=0 prev=$words[CURRENT-1] program i position=0\n"
      "cs_commands=(\n"
      "  'help:Show help'\n";
  for (const auto& command : commands) {
    script += "  " + describeEntry(command.Name, command.Description) + "\n";
  }
  script +=
      ")\n"
      "if (( CURRENT == 3 )) || { (( CURRENT == 4 )) && [[ $words[3] == help ]] }; then\n"
      "  _describe 'command' cs_commands\n"
      "  return\n"
      "fi\n"
      "case $words[3] in\n";
  for (const auto& command : commands) {
    const auto arguments = ArgumentsOf(command);
    script += "  " + command.Name + ")\n    flags=(\n";
    // Walks the table's flags rather than arguments.flags, because _describe shows the usage text
    // beside each name and ArgumentsOf keeps only the names.
    for (const auto& flag : command.Flags) {
      for (const auto& name : DashedFlagNames(flag)) {
        script += "      " + describeEntry(name, flag.Usage) + "\n";
      }
    }
    script += "    )\n";
    if (!arguments.valueFlags.empty()) {
      // These are arrays without padding blanks, unlike in bash: the (Ie) subscript compares whole
      // elements and gives 0 when none is equal.
      script += "    values=(" + quotedWords(arguments.valueFlags) + ")\n";
    }
    if (!arguments.clusterFlags.empty()) {
      script += "    clusterflags=(" + quotedWords(arguments.clusterFlags) + ")\n";
    }
    if (!arguments.fileFlags.empty()) {
      script += "    fileflags=(" + quotedWords(arguments.fileFlags) + ")\n";
    }
    if (arguments.clusterPosition > 0) {
      script += "    clusterarg=" + std::to_string(arguments.clusterPosition) + "\n";
    }
    script += "    ;;\n";
  }
  // Both ways to a cluster end in the query at the bottom. After a cluster flag the middle block
  // is skipped; otherwise the block returns early unless the cursor is at the cluster's position.
  // The query is run without the "bash" and prefix arguments here, because compadd does the
  // matching and quoting, and (f) splits the answer at line ends.
  script +=
      "  *) return 1 ;;\n"
      "esac\n"
      "if (( $fileflags[(Ie)$prev] )); then\n"
      "  _files\n"
      "  return\n"
      "fi\n"
      "if (( ! $clusterflags[(Ie)$prev] )); then\n"
      "  (( $values[(Ie)$prev] )) && return 1\n"
      "  if [[ $PREFIX == -* ]]; then\n"
      "    (( ${#flags} )) && _describe 'flag' flags\n"
      "    return\n"
      "  fi\n"
      "  (( clusterarg > 0 )) || return 1\n"
      "  for (( i = 4; i < CURRENT; i++ )); do\n"
      "    if [[ $words[i] == -* ]]; then\n"
      "      (( $values[(Ie)$words[i]] )) && (( i++ ))\n"
      "    else\n"
      "      (( position++ ))\n"
      "    fi\n"
      "  done\n"
      "  (( position + 1 == clusterarg )) || return 1\n"
      "fi\n"
      "# The cached cluster names, as data: compadd quotes them for the line.\n"
      "program=${VELMORA_HOME:-$HOME}/.velmora/plugins/container-service/container-service\n"
      "[[ -x $program ]] || program=${commands[container-service]}\n"
      "[[ -n $program ]] || return 1\n"
      "names=( ${(f)\"$(\"$program\" " +
      std::string(kNamesQuery) +
      " </dev/null 2>/dev/null)\"} )\n"
      "(( ${#names} )) && compadd -a names\n";
  return script;
}

std::string FishCompletion(const std::vector<models::CommandDefinition>& commands) {
  const std::string all = joined(commandWords(commands));
  // In __container_service_at_argument, skip is 1 while the next word is a flag's value. If it is
  // still 1 after the loop, the word being completed is such a value, and the test fails instead
  // of offering a cluster for it.
  std::string script =
      "# fish completion of the Velmora CLI's container-service commands (vk cs ...).\n"
      "# Generated from the plug-in's command table.\n"
      "#\n"
      "# Read at start-up from vendor_conf.d: fish adds up the completions every file\n"
      "# declares for a command, so the host CLI's own vk completion and this one\n"
      "# both apply.\n"
      "\n"
      "# The cached cluster names, one per line (fish takes each as data).\n"
      "function __container_service_clusters\n"
      "    set -l home $HOME\n"
      "    test -n \"$VELMORA_HOME\"; and set home $VELMORA_HOME\n"
      "    set -l program $home/.velmora/plugins/container-service/container-service\n"
      "    test -x $program; or set program (command -s container-service); or return 0\n"
      "    $program " +
      std::string(kNamesQuery) +
      " </dev/null 2>/dev/null\n"
      "end\n"
      "\n"
      "# Whether the word being completed is positional argument $argv[2] of\n"
      "# command $argv[1]; the rest of $argv are the flags that take a value.\n"
      "function __container_service_at_argument\n"
      "    set -l words (commandline -opc)\n"
      "    test (count $words) -ge 3; and test \"$words[2]\" = cs; and test \"$words[3]\" = "
      "$argv[1]\n"
      "    or return 1\n"
      "    string match -q -- '-*' (commandline -ct); and return 1\n"
      "    set -l position 0\n"
      "    set -l skip 0\n"
      "    for word in $words[4..-1]\n"
      "        if test $skip = 1\n"
      "            set skip 0\n"
      "        else if string match -q -- '-*' $word\n"
      "            contains -- $word $argv[3..-1]; and set skip 1\n"
      "        else\n"
      "            set position (math $position + 1)\n"
      "        end\n"
      "    end\n"
      "    test $skip = 0; and test (math $position + 1) -eq $argv[2]\n"
      "end\n"
      "\n"
      "complete -c vk -f -n '__fish_use_subcommand' -a cs -d 'Kubernetes clusters'\n"
      "# No file names for vk cs words, except after the flags that take one (-F).\n"
      "complete -c vk -f -n '__fish_seen_subcommand_from cs'\n";
  // Holds after cs until one of the table's commands has been typed. "help" is not added to the
  // list, so command names are still offered after "vk cs help", as in the other two shells.
  const std::string atCommandWord =
      "'__fish_seen_subcommand_from cs; and not __fish_seen_subcommand_from " + all + "'";
  script += "complete -c vk -f -n " + atCommandWord + " -a help -d 'Show help'\n";
  for (const auto& command : commands) {
    script += "complete -c vk -f -n " + atCommandWord + " -a " + command.Name + " -d " +
              fishQuoted(command.Description) + "\n";
  }
  for (const auto& command : commands) {
    const auto arguments = ArgumentsOf(command);
    const std::string seen =
        "-n '__fish_seen_subcommand_from cs; and __fish_seen_subcommand_from " + command.Name +
        "' ";
    for (const auto& flag : command.Flags) {
      const auto dashed = DashedFlagNames(flag);
      const auto listed = [&](const std::vector<std::string>& names) {
        // Testing the first name is enough, since ArgumentsOf adds all names of a flag to a list
        // together. The empty check protects front(), which is undefined on an empty vector.
        return !dashed.empty() &&
               std::find(names.begin(), names.end(), dashed.front()) != names.end();
      };
      // For fish, -f offers no files, -r demands a value, -x is both, and -F allows files in spite
      // of the general -f rule above. File and cluster flags have a value too, so the plain
      // HasValue() case comes last.
      std::string takes = " -f";
      if (listed(arguments.fileFlags)) {
        takes = " -r -F";
      } else if (listed(arguments.clusterFlags)) {
        takes = " -x -a '(__container_service_clusters)'";
      } else if (flag.HasValue()) {
        takes = " -x";
      }
      // fish takes the names without dashes, -s for one character and -l for longer ones, so the
      // bare names are used here.
      for (auto name : flag.Names()) {
        script += "complete -c vk" + takes + " " + seen + (name.size() == 1 ? "-s " : "-l ") +
                  std::string(name) + " -d " + fishQuoted(flag.Usage) + "\n";
      }
    }
    if (arguments.clusterPosition > 0) {
      // The arguments follow the order the fish function reads: command, position, then the flags
      // that take a value. For workers with its cluster first and a value flag "-n", the condition
      // is '__container_service_at_argument workers 1 -n'.
      script += "complete -c vk -f -n '__container_service_at_argument " + command.Name + " " +
                std::to_string(arguments.clusterPosition);
      for (const auto& name : arguments.valueFlags) script += " " + name;
      script += "' -a '(__container_service_clusters)'\n";
    }
  }
  return script;
}

}  // namespace cs::docgen
