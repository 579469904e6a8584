// The subnet commands of ClusterHandler (its members are defined in
// cluster_subnets.cpp): cluster-subnet-create, cluster-subnet-add,
// cluster-user-subnet-add and cluster-user-subnet-rm.
//
// Each works from positional arguments only, in an exact number: any other
// count is a usage failure before a request is made. None prints a progress
// line; success ends with "OK", a service error is shown as it came.
// - cluster-subnet-create <cluster> <size> <vlan>: the size must be one of
//   the texts "8", "16", "32", "64" (no leading zeros, no other numbers) and
//   is sent as typed.
// - cluster-user-subnet-add <cluster> <cidr> <vlan>: the CIDR is not checked
//   here; the service decides which ones it accepts.
// - cluster-user-subnet-rm <cluster> <cidr> <vlan>: removes, by its ID, the
//   user-managed subnet whose VLAN and CIDR equal the arguments exactly (the
//   last such one when the service lists several); without one it fails with
//   the "cidr or vlan incorrect" message and sends no deletion.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cluster.h"

namespace cs::commands {

// Whether `size` is exactly one of "8", "16", "32", "64".
bool IsPortableSubnetSize(std::string_view size);

// The ID of the subnet cluster-user-subnet-rm removes: the last subnet with
// `IsByOIP` set whose CIDR equals `cidr` on a VLAN whose ID equals `vlan`,
// both compared exactly; nothing when there is none.
std::optional<std::string> FindUserSubnetID(const std::vector<model::VlanConfigField>& vlans,
                                            std::string_view cidr, std::string_view vlan);

}  // namespace cs::commands
