// PluginRepo: a plug-in repository entry, as both the host configuration
// and the Cloud Foundry configuration list them.
//
// Both files write the list the same way: an array of {"Name", "URL"}
// objects in that order, or null when the list is absent.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace sdk::configuration {

class JsonFieldDecoder;

struct PluginRepo {
  std::string Name;
  std::string URL;
  bool operator==(const PluginRepo&) const = default;
};

nlohmann::ordered_json PluginReposJSON(const std::optional<std::vector<PluginRepo>>& repos);
// Reads one repository object's "Name" and "URL".
void DecodePluginRepo(JsonFieldDecoder& fields, PluginRepo& repo);

}  // namespace sdk::configuration
