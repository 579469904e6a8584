/*
 * Lists the JSON keys of a VLAN and of its properties, one lambda per struct, for
 * JSON_RECORD_TYPE.
 */
#include "model/vlan.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto vLANPropertiesFields = [](auto& record, auto& field) {
  field("name", record.Name);
  field("note", record.Note);
  field("primary_router", record.PrimaryRouter);
  // The number is held as a string, like the other properties.
  field("vlan_number", record.VlanNumber);
  field("vlan_type", record.VlanType);
  field("location", record.Location);
};

constexpr auto vLANFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("type", record.Type);
  // Nested record: its keys stay under "properties".
  field("properties", record.Properties);
};

}  // namespace

JSON_RECORD_TYPE(VLANProperties, "VLANProperties", vLANPropertiesFields)

JSON_RECORD_TYPE(VLAN, "VLAN", vLANFields)

}  // namespace model
