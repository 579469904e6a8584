// Log forwarding configurations; every key is left out when empty.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// A log forwarding configuration.
struct NamespaceConfig {
  std::string Namespace{};
  std::string LoggingType{};      // "syslog", "orvane", ...
  std::string RemoteLogServer{};  // host name or IP of the log collector
  std::int64_t RemoteLogPort{};
  std::string LogSource{};  // "namespaces", "kubernetes", "ingress", "worker", "application"
  std::string ID{};         // the configuration ID

  bool operator==(const NamespaceConfig&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const NamespaceConfig*);

// A configuration as listed: NamespaceConfig and its log source paths.
struct LoggingConfigExtension : NamespaceConfig {
  std::vector<std::string> LogSourcePaths{};

  bool operator==(const LoggingConfigExtension&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const LoggingConfigExtension*);

}  // namespace model
