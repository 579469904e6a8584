#include "model/dedicated_config.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto dedicatedConfigFields = [](auto& record, auto& field) {
  field("domain", record.Domain);
  field("dnsIp", record.DNSIP);
};

}  // namespace

OrderedJson ToJSON(const DedicatedConfig& record) {
  return detail::EncodeRecord(record, dedicatedConfigFields);
}

MODEL_RECORD_DECODING(DedicatedConfig, "DedicatedConfig", dedicatedConfigFields)

MODEL_JSON_CONVERSIONS(DedicatedConfig)

}  // namespace model
