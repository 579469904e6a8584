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

OrderedJson ToJSON(const NamespaceConfig& record);
sdk::Status FromJSON(const Json& in, NamespaceConfig& record);
const sdk::json::RecordType& RecordTypeOf(const NamespaceConfig*);
void to_json(Json& out, const NamespaceConfig& record);
void to_json(OrderedJson& out, const NamespaceConfig& record);
void from_json(const Json& in, NamespaceConfig& record);

// A configuration as listed: NamespaceConfig and its log source paths.
struct LoggingConfigExtension : NamespaceConfig {
  std::vector<std::string> LogSourcePaths{};

  bool operator==(const LoggingConfigExtension&) const = default;
};

OrderedJson ToJSON(const LoggingConfigExtension& record);
sdk::Status FromJSON(const Json& in, LoggingConfigExtension& record);
const sdk::json::RecordType& RecordTypeOf(const LoggingConfigExtension*);
void to_json(Json& out, const LoggingConfigExtension& record);
void to_json(OrderedJson& out, const LoggingConfigExtension& record);
void from_json(const Json& in, LoggingConfigExtension& record);

}  // namespace model
