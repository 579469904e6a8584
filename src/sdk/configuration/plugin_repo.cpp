#include "sdk/configuration/plugin_repo.h"

#include <nlohmann/json.hpp>

#include "sdk/configuration/json_field_decoder.h"

namespace sdk::configuration {

nlohmann::ordered_json PluginReposJSON(const std::optional<std::vector<PluginRepo>>& repos) {
  if (!repos) return nullptr;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PluginRepo& repo : *repos) list.push_back({{"Name", repo.Name}, {"URL", repo.URL}});
  return list;
}

void DecodePluginRepo(JsonFieldDecoder& fields, PluginRepo& repo) {
  fields.String("Name", repo.Name);
  fields.String("URL", repo.URL);
}

}  // namespace sdk::configuration
