#include "model/vlan.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto vLANPropertiesFields = [](auto& record, auto& field) {
  field("name", record.Name);
  field("note", record.Note);
  field("primary_router", record.PrimaryRouter);
  field("vlan_number", record.VlanNumber);
  field("vlan_type", record.VlanType);
  field("location", record.Location);
};

constexpr auto vLANFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("type", record.Type);
  field("properties", record.Properties);
};

}  // namespace

OrderedJson ToJSON(const VLANProperties& record) {
  return detail::EncodeRecord(record, vLANPropertiesFields);
}

MODEL_RECORD_DECODING(VLANProperties, "VLANProperties", vLANPropertiesFields)

MODEL_JSON_CONVERSIONS(VLANProperties)

OrderedJson ToJSON(const VLAN& record) { return detail::EncodeRecord(record, vLANFields); }

MODEL_RECORD_DECODING(VLAN, "VLAN", vLANFields)

MODEL_JSON_CONVERSIONS(VLAN)

}  // namespace model
