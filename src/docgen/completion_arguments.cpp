/*
 * Turns a command definition into the flag lists and the cluster position that the completion
 * scripts are made from. The flags are read first, straight from the table. The usage line is then
 * split into words and walked once, which finds the cluster flags and counts the positional
 * placeholders. When that line does not begin with "vk cs" and the command's name, only the lists
 * from the table are filled.
 */
#include "docgen/completion_arguments.h"

#include <algorithm>
#include <string_view>

#include "docgen/completion_script.h"

namespace cs::docgen {

namespace {

// The words of a usage line, a "<...>" placeholder counting as one word;
// brackets of optional parts are dropped.
std::vector<std::string> usageWords(std::string_view usage) {
  usage = usage.substr(0, usage.find('\n'));
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < usage.size()) {
    const char c = usage[i];
    if (c == ' ' || c == '\t' || c == '[' || c == ']' || c == ',') {
      ++i;
      continue;
    }
    // "<cluster name or id>" is taken up to and including its ">"; without a closing ">" the rest
    // of the line is one word.
    std::size_t end = c == '<' ? usage.find('>', i) : usage.find_first_of(" \t[],", i);
    end = end == std::string_view::npos ? usage.size() : end + (c == '<' ? 1 : 0);
    words.emplace_back(usage.substr(i, end - i));
    i = end;
  }
  return words;
}

bool isFileFlag(const models::FlagDefinition& flag) {
  return flag.HasValue() && flag.Matches("file");
}

}  // namespace

CompletionArguments ArgumentsOf(const models::CommandDefinition& command) {
  CompletionArguments arguments;
  for (const auto& flag : command.Flags) {
    for (auto& name : DashedFlagNames(flag)) {
      // The copies have to come before the move into flags below.
      if (flag.HasValue()) arguments.valueFlags.push_back(name);
      if (isFileFlag(flag)) arguments.fileFlags.push_back(name);
      arguments.flags.push_back(std::move(name));
    }
  }
  const auto words = usageWords(command.Usage);
  // "vk cs <command>" first; a line in another form names no arguments.
  if (words.size() < 3 || words[0] != "vk" || words[1] != "cs" || words[2] != command.Name) {
    return arguments;
  }
  int position = 0;
  for (std::size_t i = 3; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.rfind("--", 0) == 0) {
      const auto* flag = command.FindFlag(std::string_view(word).substr(2));
      if (flag != nullptr && flag->HasValue() && i + 1 < words.size()) {
        if (words[i + 1].rfind("<cluster", 0) == 0) {
          for (auto& name : DashedFlagNames(*flag)) arguments.clusterFlags.push_back(name);
        }
        // Steps over the flag's value so that it is not counted as a position: "--cluster <cluster
        // name or id>" yields a cluster flag and leaves clusterPosition at 0.
        ++i;
      }
      continue;
    }
    if (word.empty() || word.front() != '<') break;  // prose: "or vk cs ..."
    ++position;
    if (word.rfind("<cluster", 0) == 0 && arguments.clusterPosition == 0) {
      arguments.clusterPosition = position;
    }
  }
  return arguments;
}

}  // namespace cs::docgen
