// Portable subnets of the account and user-provided subnets.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// Properties of a portable subnet.
struct SubnetProperties {
  std::string CIDR{};
  std::string NetworkIdentifier{};
  std::string Note{};
  std::string SubnetType{};
  std::string DisplayLabel{};
  std::string Gateway{};
  std::string BoundCluster{};

  bool operator==(const SubnetProperties&) const = default;
};

OrderedJson ToJSON(const SubnetProperties& record);
sdk::Status FromJSON(const Json& in, SubnetProperties& record);
const sdk::json::RecordType& RecordTypeOf(const SubnetProperties*);
void to_json(Json& out, const SubnetProperties& record);
void to_json(OrderedJson& out, const SubnetProperties& record);
void from_json(const Json& in, SubnetProperties& record);

// A portable subnet.
struct Subnet {
  std::string ID{};
  std::string Type{};
  std::string VlanID{};
  std::vector<std::string> IPAddresses{};
  SubnetProperties Properties{};

  bool operator==(const Subnet&) const = default;
};

OrderedJson ToJSON(const Subnet& record);
sdk::Status FromJSON(const Json& in, Subnet& record);
const sdk::json::RecordType& RecordTypeOf(const Subnet*);
void to_json(Json& out, const Subnet& record);
void to_json(OrderedJson& out, const Subnet& record);
void from_json(const Json& in, Subnet& record);

// A user-provided subnet to attach to a cluster.
struct UserSubnet {
  std::string CIDR{};    // subnet in CIDR notation
  std::string VlanID{};  // private VLAN ID

  bool operator==(const UserSubnet&) const = default;
};

OrderedJson ToJSON(const UserSubnet& record);
sdk::Status FromJSON(const Json& in, UserSubnet& record);
const sdk::json::RecordType& RecordTypeOf(const UserSubnet*);
void to_json(Json& out, const UserSubnet& record);
void to_json(OrderedJson& out, const UserSubnet& record);
void from_json(const Json& in, UserSubnet& record);

}  // namespace model
