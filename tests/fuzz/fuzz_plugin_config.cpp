// The plug-in configuration file (config.json in the plug-in directory):
// loaded from the input, every stored key read with every typed getter,
// then one key changed and the file written back.
//
// Invariants: nothing throws; what Set wrote loads again with the same
// values.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fakes/memory_persistor.h"
#include "fuzz_check.h"
#include "sdk/json/value_parser.h"
#include "sdk/plugin/fatal_error.h"
#include "sdk/plugin/plugin_config.h"

namespace {

void readKey(sdk::plugin::PersistentPluginConfig& config, const std::string& key) {
  (void)config.Exists(key);
  (void)config.Get(key);
  (void)config.GetBool(key);
  (void)config.GetBoolWithDefault(key, true);
  (void)config.GetFloat(key);
  (void)config.GetFloatSlice(key);
  (void)config.GetInt(key);
  (void)config.GetIntSlice(key);
  (void)config.GetIntWithDefault(key, 7);
  (void)config.GetString(key);
  (void)config.GetStringMap(key);
  (void)config.GetStringMapString(key);
  (void)config.GetStringSlice(key);
  (void)config.GetStringWithDefault(key, "fallback");
  (void)config.GetWithDefault(key, nullptr);
  (void)config.GetSlice(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  auto file = std::make_shared<fakes::MemoryPersistor>(content);
  sdk::plugin::PersistentPluginConfig config(file);

  // The keys the plug-in reads, and every key the file holds.
  std::vector<std::string> keys = {"api-cs-endpoint", "api-version", "api-vk-endpoint",
                                   "api-is-dedicated", "api-manual-init"};
  auto parsed = sdk::json::ParseValue(content);
  if (parsed.ok() && parsed->IsObject()) {
    for (const auto& member : parsed->AsObject()) keys.push_back(member.key);
  }
  try {
    for (const auto& key : keys) readKey(config, key);
    FUZZ_CHECK(config.Set("api-cs-endpoint", "https://containers.example").ok(), "Set succeeds");
    (void)config.Erase("api-version");
  } catch (const sdk::plugin::FatalError&) {
    return 0;  // a file that cannot be loaded ends the command on purpose
  }

  FUZZ_CHECK(file->Content().has_value(), "Set wrote the file");
  sdk::plugin::PersistentPluginConfig reloaded(
      std::make_shared<fakes::MemoryPersistor>(*file->Content()));
  auto endpoint = reloaded.GetString("api-cs-endpoint");
  FUZZ_CHECK(endpoint.ok() && *endpoint == "https://containers.example", "the written value loads");
  FUZZ_CHECK(!reloaded.Exists("api-version"), "the erased key stays erased");
  return 0;
}
