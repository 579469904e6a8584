#include "sdk/plugin/plugin_metadata.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "sdk/base/text_parsing.h"

namespace sdk::plugin {

namespace {

nlohmann::ordered_json versionJson(const VersionType& version) {
  return {{"Major", version.Major}, {"Minor", version.Minor}, {"Build", version.Build}};
}

}  // namespace

std::string VersionType::String() const { return fmt::format("{}.{}.{}", Major, Minor, Build); }

std::string Namespace::ParentName() const {
  const auto blank = Name.rfind(' ');
  return blank == std::string::npos ? std::string() : Name.substr(0, blank);
}

std::string Command::FullName() const {
  return std::string(sdk::Trim(Namespace + " " + Name, " "));
}

std::vector<std::string> Command::FullNames() const {
  std::vector<std::string> names{FullName()};
  if (!Alias.empty()) names.push_back(std::string(sdk::Trim(Namespace + " " + Alias, " ")));
  return names;
}

std::string ToJson(const PluginMetadata& metadata) {
  using nlohmann::ordered_json;
  ordered_json namespaces = ordered_json::array();
  for (const auto& ns : metadata.Namespaces) {
    namespaces.push_back({{"Name", ns.Name}, {"Description", ns.Description}});
  }
  ordered_json commands = ordered_json::array();
  for (const auto& command : metadata.Commands) {
    ordered_json flags = ordered_json::array();
    for (const auto& flag : command.Flags) {
      flags.push_back(
          {{"Name", flag.Name}, {"Description", flag.Description}, {"HasValue", flag.HasValue}});
    }
    commands.push_back({{"Namespace", command.Namespace},
                        {"Name", command.Name},
                        {"Alias", command.Alias},
                        {"Description", command.Description},
                        {"Usage", command.Usage},
                        {"Flags", std::move(flags)}});
  }
  ordered_json record = {{"Name", metadata.Name},
                         {"Version", versionJson(metadata.Version)},
                         {"MinCliVersion", versionJson(metadata.MinCliVersion)},
                         {"Namespaces", std::move(namespaces)},
                         {"Commands", std::move(commands)}};
  // Invalid UTF-8 in a translation must not abort the metadata answer.
  return record.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace sdk::plugin
