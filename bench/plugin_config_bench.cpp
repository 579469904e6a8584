// Reading and rewriting the plug-in configuration file: every command
// loads it, a command that changes a setting writes it once. The file is
// held as a JSON value (sdk/json/value.h). The reference in the same run
// is nlohmann-json parsing the same text into its document and dumping it
// in the file's form, which was this path before. Compare medians of
// interleaved repetitions:
//   cs-bench --benchmark_filter=PluginConfig --benchmark_repetitions=15
//            --benchmark_enable_random_interleaving=true
//            --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fakes/memory_persistor.h"
#include "sdk/json/value.h"
#include "sdk/json/value_parser.h"
#include "sdk/plugin/plugin_config.h"

namespace {

// A configured plug-in's file: endpoints, the update and message checks'
// stamps and cached texts, a few numbers, a list and a map.
const std::string& pluginConfigText() {
  static const std::string text = [] {
    sdk::json::Value file = sdk::json::Value::EmptyObject();
    file["api-cs-endpoint"] = "https://containers.cloud.orvane.example";
    file["api-vk-endpoint"] = "https://api.velmora.example";
    file["api-version"] = "v1";
    file["api-is-dedicated"] = "false";
    file["api-manual-init"] = "true";
    file["latest-prod-version-checked"] = 1766260000;
    file["latest-prod-version"] = "1.4.2";
    file["user-messages-expires-at"] = 1766263600.5;
    file["user-messages"] = std::string(
        R"([{"id":"m1","message":"Scheduled maintenance on 2027-01-05 from 02:00 UTC."}])");
    file["ratio"] = 0.30000000000000004;
    file["regions"] = sdk::json::Value::Array{"us-south", "eu-de", "ap-north"};
    file["labels"] = sdk::json::Value{{"team", "platform"}, {"tier", 2}, {"paid", true}};
    return sdk::json::DumpValue(file, 2, sdk::json::KeyOrder::kSorted);
  }();
  return text;
}

void BM_PluginConfigLoadAndRewrite(benchmark::State& state) {
  for (auto _ : state) {
    auto persistor = std::make_shared<fakes::MemoryPersistor>(pluginConfigText());
    sdk::plugin::PersistentPluginConfig config(persistor);
    benchmark::DoNotOptimize(config.Set("api-version", "v2").ok());
  }
}
BENCHMARK(BM_PluginConfigLoadAndRewrite);

void BM_PluginConfigValueParseAndDump(benchmark::State& state) {
  for (auto _ : state) {
    auto value = sdk::json::ParseValue(pluginConfigText());
    benchmark::DoNotOptimize(sdk::json::DumpValue(*value, 2, sdk::json::KeyOrder::kSorted));
  }
}
BENCHMARK(BM_PluginConfigValueParseAndDump);

void BM_PluginConfigReferenceParseAndDump(benchmark::State& state) {
  for (auto _ : state) {
    auto document = nlohmann::json::parse(pluginConfigText());
    benchmark::DoNotOptimize(
        document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}
BENCHMARK(BM_PluginConfigReferenceParseAndDump);

}  // namespace
