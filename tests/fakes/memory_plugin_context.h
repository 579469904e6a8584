// MemoryPluginContext: a real HostPluginContext whose host files and
// plug-in configuration live in memory (MemoryPersistor), for tests of the
// layers above the context. Seed the files with JSON text; read what the
// code under test wrote back with VK(), CF() and Plugin().
//
//   fakes::MemoryPluginContext fake(R"({"IAMToken": "Bearer t"})",
//                                   R"({"ConfigVersion": 3, "Target": "https://api.x"})");
//   sdk::plugin::PluginContext& context = fake.Context();
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/memory_persistor.h"
#include "sdk/plugin/plugin_context.h"

namespace fakes {

class MemoryPluginContext {
 public:
  explicit MemoryPluginContext(
      std::optional<std::string> vkJson = std::nullopt,
      std::optional<std::string> cfJson = std::nullopt,
      std::optional<std::string> pluginJson = std::nullopt,
      std::string pluginDirectory = "/nonexistent/plugins/container-service")
      : vk_(std::make_shared<MemoryPersistor>(std::move(vkJson))),
        cf_(std::make_shared<MemoryPersistor>(std::move(cfJson))),
        plugin_(std::make_shared<MemoryPersistor>(std::move(pluginJson))),
        pluginConfig_(std::make_shared<sdk::plugin::PersistentPluginConfig>(plugin_)),
        context_(
            sdk::configuration::NewCoreConfigFromPersistor(
                cf_, vk_, [this](const sdk::Error& error) { errors_.push_back(error.Text()); }),
            pluginConfig_, std::move(pluginDirectory)) {}

  sdk::plugin::HostPluginContext& Context() { return context_; }
  sdk::plugin::PersistentPluginConfig& PluginConfig() { return *pluginConfig_; }
  MemoryPersistor& VK() { return *vk_; }
  MemoryPersistor& CF() { return *cf_; }
  MemoryPersistor& Plugin() { return *plugin_; }
  // Errors the host configuration reported.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::shared_ptr<MemoryPersistor> vk_;
  std::shared_ptr<MemoryPersistor> cf_;
  std::shared_ptr<MemoryPersistor> plugin_;
  std::shared_ptr<sdk::plugin::PersistentPluginConfig> pluginConfig_;
  std::vector<std::string> errors_;
  sdk::plugin::HostPluginContext context_;
};

}  // namespace fakes
