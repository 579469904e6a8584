// FakeLoggingApi: the cluster's log forwarding configurations are `list`;
// the configurations sent are kept and answered as stored.
//
// Log lines: "GetLoggingConfig <cluster>", "CreateLoggingConfig <cluster>",
// "UpdateLoggingConfig <cluster>", "DeleteNamespaceLoggingConfig <cluster>
// <namespace>", "DeleteLoggingConfig <cluster> <id>", "GetNamespaceConfig
// <cluster> <id>".
#pragma once

#include <string>
#include <vector>

#include "fakes/service_calls.h"
#include "plugin/resources/logging_api.h"

namespace fakes {

// Answers log forwarding calls from memory, passing each call's line to the call log first. Reads
// come from `list`, which only the test fills: creating, updating or deleting leaves it as it was,
// so a later read doesn't show the change. What was sent is checked through `sent` instead.
class FakeLoggingApi : public FakeOf<cs::resources::LoggingApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Result<std::vector<model::LoggingConfigExtension>> GetLoggingConfig(
      const std::string& cluster) override {
    return AnswerOr(calls_.Record("GetLoggingConfig " + cluster), list);
  }
  sdk::Result<model::LoggingConfigExtension> CreateLoggingConfig(
      const std::string& cluster, const model::NamespaceConfig& config) override {
    return store("CreateLoggingConfig " + cluster, config);
  }
  sdk::Result<model::LoggingConfigExtension> UpdateLoggingConfig(
      const std::string& cluster, const model::NamespaceConfig& config) override {
    return store("UpdateLoggingConfig " + cluster, config);
  }
  sdk::Status DeleteNamespaceLoggingConfig(const std::string& cluster,
                                           const std::string& namespaceName) override {
    return calls_.Record("DeleteNamespaceLoggingConfig " + cluster + " " + namespaceName);
  }
  sdk::Status DeleteLoggingConfig(const std::string& cluster, const std::string& id) override {
    return calls_.Record("DeleteLoggingConfig " + cluster + " " + id);
  }
  sdk::Result<model::NamespaceConfig> GetNamespaceConfig(const std::string& cluster,
                                                         const std::string& id) override {
    // The status is tested before the lookup, so an unknown ID is still recorded, and a recorded
    // failure wins over a match in `list`.
    if (auto failed = calls_.Record("GetNamespaceConfig " + cluster + " " + id); !failed) {
      return failed.error();
    }
    for (const auto& config : list) {
      // The first match wins if IDs repeat. The cast narrows the entry to its NamespaceConfig
      // part, the type this call answers with.
      if (config.ID == id) return static_cast<const model::NamespaceConfig&>(config);
    }
    return sdk::Error("Logging configuration not found.");
  }

  std::vector<model::LoggingConfigExtension> list;
  // In call order, creates and updates mixed; the cluster appears only in the log line.
  std::vector<model::NamespaceConfig> sent;

 private:
  sdk::Result<model::LoggingConfigExtension> store(std::string line,
                                                   const model::NamespaceConfig& config) {
    // Kept before the call is recorded, so a configuration is here even when the call then fails.
    sent.push_back(config);
    model::LoggingConfigExtension stored;
    // Fills only the base part; the members LoggingConfigExtension adds keep their initial values.
    static_cast<model::NamespaceConfig&>(stored) = config;
    return AnswerOr(calls_.Record(std::move(line)), stored);
  }
};

}  // namespace fakes
