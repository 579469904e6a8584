// Shared set-up of the housekeeping tests: every Run() is one command run of
// its own process - a fresh environment and plug-in context over the
// plug-in configuration the previous run left - at the time of a fixed
// clock, with the process default HTTP client answered by a canned
// transport, tracing captured and the plug-in's own version 0.1.397.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fakes/canned_transport.h"
#include "fakes/capturing_logger.h"
#include "fakes/fixed_clock.h"
#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"
#include "fakes/string_ui.h"
#include "plugin/cs_plugin.h"
#include "sdk/base/rfc3339.h"
#include "sdk/rest/http_client.h"

namespace cs::testing_support {

class HousekeepingTest : public ::testing::Test {
 protected:
  using Check = std::function<void(sdk::plugin::PluginContext&, sdk::terminal::UI&)>;

  HousekeepingTest()
      : transport_(std::make_shared<fakes::CannedTransport>()), defaultClient_(transport_) {
    sdk::rest::SetDefaultHTTPClient(&defaultClient_);
    savedBuild_ = DynamicBuildNumber;
    DynamicBuildNumber = "397";
  }
  ~HousekeepingTest() override {
    DynamicBuildNumber = savedBuild_;
    sdk::rest::SetDefaultHTTPClient(nullptr);
  }

  // One command run of `check`; returns what it printed. `variables` are
  // the process environment of that run.
  std::string Run(const Check& check, std::map<std::string, std::string> variables = {}) {
    context_.reset();
    environment_.reset();
    environment_.emplace(std::move(variables));
    context_ = std::make_unique<fakes::MemoryPluginContext>(
        R"({"Account": {"GUID": "a"}})",
        R"({"ConfigVersion": 3, "Target": ")" + apiEndpoint_ + "\"}", pluginFile_);
    fakes::StringUI ui;
    check(context_->Context(), *ui);
    pluginFile_ = context_->Plugin().Content();
    return ui.Output();
  }

  // The plug-in configuration as the last run left it.
  nlohmann::json Stored() const {
    return pluginFile_ ? nlohmann::json::parse(*pluginFile_) : nlohmann::json::object();
  }
  std::string StoredText(const std::string& key) const {
    const auto stored = Stored();
    return stored.contains(key) ? stored[key].get<std::string>() : "<absent>";
  }
  void Store(const nlohmann::json& entries) {
    auto stored = Stored();
    stored.update(entries);
    pluginFile_ = stored.dump();
  }
  // The time the clock shows, as the plug-in stores it.
  std::string Now() const { return sdk::FormatRFC3339(clock_.Now()); }
  bool StoredIsNow(const std::string& key) const {
    return sdk::ParseRFC3339(StoredText(key)) == clock_.Now();
  }

  fakes::FixedClock clock_;
  fakes::CapturingLogger trace_;
  std::shared_ptr<fakes::CannedTransport> transport_;
  sdk::rest::HTTPClient defaultClient_;
  std::string apiEndpoint_ = "https://api.us-south.velmora.example";
  std::optional<std::string> pluginFile_;
  std::optional<fakes::ScopedEnvironment> environment_;
  std::unique_ptr<fakes::MemoryPluginContext> context_;
  std::string savedBuild_;
};

}  // namespace cs::testing_support
