/*
 * Splits a flag's written name, such as "namespace, n", into its separate names, so that flag and
 * command lookups can match the long or the one-letter name.
 */
#include "plugin/models/command_definition.h"

#include <algorithm>

#include "sdk/base/text_parsing.h"

namespace cs::models {

std::vector<std::string_view> FlagDefinition::Names() const {
  // The views point into Name, so they are usable only while this FlagDefinition lives unchanged.
  std::vector<std::string_view> names;
  std::string_view rest = Name;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view part = sdk::Trim(rest.substr(0, comma), " ");
    if (!part.empty()) names.push_back(part);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

bool FlagDefinition::Matches(std::string_view name) const {
  const auto names = Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

const FlagDefinition* CommandDefinition::FindFlag(std::string_view name) const {
  for (const auto& flag : Flags) {
    if (flag.Matches(name)) return &flag;
  }
  return nullptr;
}

}  // namespace cs::models
