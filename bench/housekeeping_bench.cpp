// Cost of the housekeeping before a command when both caches are warm: the
// message list was fetched less than five minutes ago and shown less than
// twelve hours ago, the latest version was looked up and reminded less than
// six hours ago. Each iteration is one command run's share: a plug-in
// configuration loaded from its JSON text, then (in the second benchmark)
// CheckMessages and CheckPluginVersion. The difference of the two is what
// the housekeeping adds to a command. Any request - through the process
// default client or a service client - aborts the benchmark.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "fakes/canned_transport.h"
#include "fakes/memory_plugin_context.h"
#include "fakes/string_ui.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/cs_plugin.h"
#include "plugin/plugin_version_check.h"
#include "plugin/reminder_throttle.h"
#include "plugin/resources/endpoint_settings.h"
#include "plugin/resources/zorvan_operations.h"
#include "plugin/user_messages.h"
#include "sdk/rest/http_client.h"

namespace {

// A plug-in configuration as a warm command run finds it.
std::string warmConfig() {
  const std::string now = cs::timeStamp();
  return nlohmann::json{
      {"api-cs-endpoint", "https://containers.us-south.velmora.example"},
      {"api-vk-endpoint", "https://api.us-south.velmora.example"},
      {"api-manual-init", "false"},
      {cs::UserMessagesCacheKey,
       R"([{"id":"m1","message":"Maintenance of the dal10 masters on Saturday."},)"
       R"({"id":"m2","message":"Kubernetes 1.10.1 is now available."}])"},
      {cs::UserMessagesCacheExpiresAt, cs::timeStamp(cs::UserMessagesCacheExpiresPeriod)},
      {cs::UserMessagesLastPrintedAt, now},
      {cs::LatestProdVersionValueFlag, "0.1.404"},
      {cs::LatestProdVersionCheckedFlag, now},
      {cs::LatestProdVersionInformedFlag, now}}
      .dump(2);
}

// Refuses every request: a warm run must not send one.
class NoRequests {
 public:
  NoRequests() : transport_(std::make_shared<fakes::CannedTransport>()), client_(transport_) {
    sdk::rest::SetDefaultHTTPClient(&client_);
    cs::commands::SetEndpointFactory([this](auto&, auto&, auto&) {
      ++endpoints_;
      return cs::resources::MakeServiceApi(cs::resources::ZorvanEndpoint());
    });
    cs::DynamicBuildNumber = "397";
  }
  ~NoRequests() {
    cs::commands::SetEndpointFactory({});
    sdk::rest::SetDefaultHTTPClient(nullptr);
  }
  bool Clean() const { return transport_->Requests().empty() && endpoints_ == 0; }

 private:
  std::shared_ptr<fakes::CannedTransport> transport_;
  sdk::rest::HTTPClient client_;
  int endpoints_ = 0;
};

constexpr const char* kHost = R"({"Account": {"GUID": "a"}})";
constexpr const char* kTarget =
    R"({"ConfigVersion": 3, "Target": "https://api.us-south.velmora.example"})";

void BM_CommandConfigOnly(benchmark::State& state) {
  const std::string config = warmConfig();
  for (auto _ : state) {
    fakes::MemoryPluginContext context(kHost, kTarget, config);
    benchmark::DoNotOptimize(cs::resources::GetConfigWithDefault("api-vk-endpoint", "",
                                                                 context.Context().PluginConfig()));
  }
}
BENCHMARK(BM_CommandConfigOnly);

void BM_CommandConfigAndWarmHousekeeping(benchmark::State& state) {
  NoRequests guard;
  const std::string config = warmConfig();
  fakes::StringUI ui;
  for (auto _ : state) {
    fakes::MemoryPluginContext context(kHost, kTarget, config);
    benchmark::DoNotOptimize(cs::resources::GetConfigWithDefault("api-vk-endpoint", "",
                                                                 context.Context().PluginConfig()));
    cs::CheckMessages(context.Context(), *ui);
    cs::CheckPluginVersion(context.Context(), *ui);
  }
  if (!guard.Clean() || !ui.Output().empty())
    state.SkipWithError("the warm housekeeping asked or printed");
}
BENCHMARK(BM_CommandConfigAndWarmHousekeeping);

}  // namespace
