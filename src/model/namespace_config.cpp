#include "model/namespace_config.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto namespaceConfigFields = [](auto& record, auto& field) {
  field("namespace", record.Namespace, Omit::WhenEmpty);
  field("loggingType", record.LoggingType, Omit::WhenEmpty);
  field("remoteLogServer", record.RemoteLogServer, Omit::WhenEmpty);
  field("remoteLogPort", record.RemoteLogPort, Omit::WhenEmpty);
  field("logSource", record.LogSource, Omit::WhenEmpty);
  field("id", record.ID, Omit::WhenEmpty);
};

constexpr auto loggingConfigExtensionFields = [](auto& record, auto& field) {
  namespaceConfigFields(record, field);
  field("logSourcePaths", record.LogSourcePaths, Omit::WhenEmpty);
};

}  // namespace

OrderedJson ToJSON(const NamespaceConfig& record) {
  return detail::EncodeRecord(record, namespaceConfigFields);
}

MODEL_RECORD_DECODING(NamespaceConfig, "NamespaceConfig", namespaceConfigFields)

MODEL_JSON_CONVERSIONS(NamespaceConfig)

OrderedJson ToJSON(const LoggingConfigExtension& record) {
  return detail::EncodeRecord(record, loggingConfigExtensionFields);
}

MODEL_RECORD_DECODING(LoggingConfigExtension, "LoggingConfigExtension",
                      loggingConfigExtensionFields)

MODEL_JSON_CONVERSIONS(LoggingConfigExtension)

}  // namespace model
