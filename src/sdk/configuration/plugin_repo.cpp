/*
 * Describes a repository entry to the JSON codec through one field list, whose order the written
 * keys follow.
 */
#include "sdk/configuration/plugin_repo.h"

#include "sdk/json/record_codec.h"

namespace sdk::configuration {

namespace {

constexpr auto pluginRepoFields = [](auto& repo, auto& field) {
  field("Name", repo.Name);
  field("URL", repo.URL);
};

}  // namespace

JSON_RECORD_TYPE(PluginRepo, "PluginRepo", pluginRepoFields)

}  // namespace sdk::configuration
