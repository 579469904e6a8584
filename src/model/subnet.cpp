#include "model/subnet.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto subnetPropertiesFields = [](auto& record, auto& field) {
  field("cidr", record.CIDR);
  field("network_identifier", record.NetworkIdentifier);
  field("note", record.Note);
  field("subnet_type", record.SubnetType);
  field("display_label", record.DisplayLabel);
  field("gateway", record.Gateway);
  field("bound_cluster", record.BoundCluster);
};

constexpr auto subnetFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("type", record.Type);
  field("vlan_id", record.VlanID);
  field("ip_addresses", record.IPAddresses);
  field("properties", record.Properties);
};

constexpr auto userSubnetFields = [](auto& record, auto& field) {
  field("cidr", record.CIDR);
  field("vlan_id", record.VlanID);
};

}  // namespace

OrderedJson ToJSON(const SubnetProperties& record) {
  return detail::EncodeRecord(record, subnetPropertiesFields);
}

MODEL_RECORD_DECODING(SubnetProperties, "SubnetProperties", subnetPropertiesFields)

MODEL_JSON_CONVERSIONS(SubnetProperties)

OrderedJson ToJSON(const Subnet& record) { return detail::EncodeRecord(record, subnetFields); }

MODEL_RECORD_DECODING(Subnet, "Subnet", subnetFields)

MODEL_JSON_CONVERSIONS(Subnet)

OrderedJson ToJSON(const UserSubnet& record) {
  return detail::EncodeRecord(record, userSubnetFields);
}

MODEL_RECORD_DECODING(UserSubnet, "UserSubnet", userSubnetFields)

MODEL_JSON_CONVERSIONS(UserSubnet)

}  // namespace model
