/*
 * Describes log forwarding configurations, leaving out each key whose field is empty, so a default
 * record encodes as an empty object.
 */
#include "model/namespace_config.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

// For the port, empty means 0: it is not written, and a missing key reads back as 0.
constexpr auto namespaceConfigFields = [](auto& record, auto& field) {
  field("namespace", record.Namespace, Omit::WhenEmpty);
  field("loggingType", record.LoggingType, Omit::WhenEmpty);
  field("remoteLogServer", record.RemoteLogServer, Omit::WhenEmpty);
  field("remoteLogPort", record.RemoteLogPort, Omit::WhenEmpty);
  field("logSource", record.LogSource, Omit::WhenEmpty);
  field("id", record.ID, Omit::WhenEmpty);
};

// Runs the base record's list first, so logSourcePaths follows id in the same object; an empty
// list is left out here instead of written as null.
constexpr auto loggingConfigExtensionFields = [](auto& record, auto& field) {
  namespaceConfigFields(record, field);
  field("logSourcePaths", record.LogSourcePaths, Omit::WhenEmpty);
};

}  // namespace

JSON_RECORD_TYPE(NamespaceConfig, "NamespaceConfig", namespaceConfigFields)

JSON_RECORD_TYPE(LoggingConfigExtension, "LoggingConfigExtension", loggingConfigExtensionFields)

}  // namespace model
