/*
 * Lists the JSON keys of the three subnet records. Each struct has a generic lambda that pairs key
 * strings with members, and JSON_RECORD_TYPE receives it together with the struct and its name.
 */
#include "model/subnet.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

// Taking record as auto& lets the same list accept a const or a mutable record.
constexpr auto subnetPropertiesFields = [](auto& record, auto& field) {
  field("cidr", record.CIDR);
  field("network_identifier", record.NetworkIdentifier);
  field("note", record.Note);
  field("subnet_type", record.SubnetType);
  field("display_label", record.DisplayLabel);
  field("gateway", record.Gateway);
  field("bound_cluster", record.BoundCluster);
};

// Properties is a record itself, so its keys stay under "properties".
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

JSON_RECORD_TYPE(SubnetProperties, "SubnetProperties", subnetPropertiesFields)

JSON_RECORD_TYPE(Subnet, "Subnet", subnetFields)

JSON_RECORD_TYPE(UserSubnet, "UserSubnet", userSubnetFields)

}  // namespace model
