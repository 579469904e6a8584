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

const sdk::json::RecordType& RecordTypeOf(const SubnetProperties*);

// A portable subnet.
struct Subnet {
  std::string ID{};
  std::string Type{};
  std::string VlanID{};
  std::vector<std::string> IPAddresses{};
  SubnetProperties Properties{};

  bool operator==(const Subnet&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const Subnet*);

// A user-provided subnet to attach to a cluster.
struct UserSubnet {
  std::string CIDR{};    // subnet in CIDR notation
  std::string VlanID{};  // private VLAN ID

  bool operator==(const UserSubnet&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const UserSubnet*);

}  // namespace model
