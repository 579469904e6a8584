/*
 * Maps the dedicated environment's answer to JSON; the key is dnsIp although the member is DNSIP.
 */
#include "model/dedicated_config.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto dedicatedConfigFields = [](auto& record, auto& field) {
  field("domain", record.Domain);
  field("dnsIp", record.DNSIP);
};

}  // namespace

JSON_RECORD_TYPE(DedicatedConfig, "DedicatedConfig", dedicatedConfigFields)

}  // namespace model
