// Reading and writing the host configuration file: every command reads it
// once, a token refresh writes it. The reference in the same run is
// nlohmann-json parsing the same text into a document and dumping an
// ordered document of it, which was the first half of the work of each
// path before the records moved to the shared JSON layer (the field walk
// came on top). Compare medians of interleaved repetitions:
//   cs-bench --benchmark_filter=HostConfig --benchmark_repetitions=15
//            --benchmark_enable_random_interleaving=true
//            --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "sdk/configuration/vk_config_data.h"

namespace {

using sdk::configuration::VKConfigData;

// A logged-in host's file: two tokens of realistic length, account,
// resource group and the maker's repository.
const std::string& hostConfigText() {
  static const std::string text = [] {
    VKConfigData data = VKConfigData::NewRecord(false);
    data.ConsoleEndpoint = "https://cloud.velmora.example";
    data.Region = "us-south";
    data.RegionID = "orvane:yp:us-south";
    data.RegionType = "public";
    data.IAMID = "IBMid-550000ABCD";
    data.IAMToken = "Bearer eyJraWQiOiIyMDE5MDcyNCIsImFsZyI6IlJTMjU2In0." + std::string(1200, 'a') +
                    "." + std::string(340, 'b');
    data.IAMRefreshToken = std::string(900, 'r');
    data.Account = {"0123456789abcdef0123456789abcdef", "Example Account", "owner@example.com"};
    data.ResourceGroup = {"fedcba9876543210", "default", "ACTIVE", true,
                          "a3d7b8d01e261c24677937c29ab33f3c"};
    data.Locale = "en_US";
    data.HTTPTimeout = 60;
    return *data.Marshal();
  }();
  return text;
}

void BM_HostConfigRead(benchmark::State& state) {
  for (auto _ : state) {
    VKConfigData data;
    benchmark::DoNotOptimize(data.Unmarshal(hostConfigText()).ok());
  }
}
BENCHMARK(BM_HostConfigRead);

void BM_HostConfigWrite(benchmark::State& state) {
  VKConfigData data;
  (void)data.Unmarshal(hostConfigText());
  for (auto _ : state) benchmark::DoNotOptimize(data.Marshal());
}
BENCHMARK(BM_HostConfigWrite);

void BM_HostConfigReferenceParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(hostConfigText()));
}
BENCHMARK(BM_HostConfigReferenceParse);

void BM_HostConfigReferenceDump(benchmark::State& state) {
  const auto document = nlohmann::ordered_json::parse(hostConfigText());
  for (auto _ : state) benchmark::DoNotOptimize(document.dump(2));
}
BENCHMARK(BM_HostConfigReferenceDump);

}  // namespace
