// LoggingApi: where a cluster forwards its logs, one configuration per
// log source (and per namespace for namespace logs).
//
// Failures and request paths as in cluster_api.h; the lookups below add
// "Logging configuration not found." (translated).
#pragma once

#include <string>
#include <vector>

#include "model/namespace_config.h"
#include "sdk/base/result.h"

namespace cs::resources {

class LoggingApi {
 public:
  virtual ~LoggingApi() = default;

  virtual sdk::Result<std::vector<model::LoggingConfigExtension>> GetLoggingConfig(
      const std::string& cluster) = 0;
  // POSTs `config` under its log source (an empty one leaves the path
  // ending in "/").
  virtual sdk::Result<model::LoggingConfigExtension> CreateLoggingConfig(
      const std::string& cluster, const model::NamespaceConfig& config) = 0;
  // A namespace configuration (log source empty or "namespaces") is
  // addressed by its namespace and sent with the source "namespaces", any
  // other by its source and ID.
  virtual sdk::Result<model::LoggingConfigExtension> UpdateLoggingConfig(
      const std::string& cluster, const model::NamespaceConfig& config) = 0;
  virtual sdk::Status DeleteNamespaceLoggingConfig(const std::string& cluster,
                                                   const std::string& namespaceName) = 0;
  // Looks the configuration up first; an unknown ID sends no DELETE. One
  // listed without a log source is removed by the namespace it lists.
  virtual sdk::Status DeleteLoggingConfig(const std::string& cluster, const std::string& id) = 0;
  // The listed configuration with this ID.
  virtual sdk::Result<model::NamespaceConfig> GetNamespaceConfig(const std::string& cluster,
                                                                 const std::string& id) = 0;
};

}  // namespace cs::resources
