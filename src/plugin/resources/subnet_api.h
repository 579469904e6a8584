// SubnetApi: the subnets a cluster's workers use, portable ones the
// service orders or binds and user-managed ones it routes.
//
// Failures and request paths as in cluster_api.h.
#pragma once

#include <string>
#include <vector>

#include "model/cluster.h"
#include "model/subnet.h"
#include "sdk/base/result.h"

namespace cs::resources {

class SubnetApi {
 public:
  virtual ~SubnetApi() = default;

  // Orders a portable subnet of `size` addresses on `vlan` for the
  // cluster; `size` goes out as the user wrote it.
  virtual sdk::Status CreateClusterSubnet(const std::string& cluster, const std::string& size,
                                          const std::string& vlan) = 0;
  // Binds an existing portable subnet of the account.
  virtual sdk::Status AddClusterSubnet(const std::string& cluster, const std::string& subnet) = 0;
  // The cluster's VLANs with their user-managed subnets.
  virtual sdk::Result<std::vector<model::VlanConfigField>> GetClusterUserSubnet(
      const std::string& cluster) = 0;
  virtual sdk::Status AddClusterUserSubnet(const std::string& cluster,
                                           const model::UserSubnet& subnet) = 0;
  // Stops routing the user-managed subnet with that ID (as the cluster's
  // VLANs list it) on `vlan`.
  virtual sdk::Status RmClusterUserSubnet(const std::string& cluster, const std::string& subnet,
                                          const std::string& vlan) = 0;
};

}  // namespace cs::resources
