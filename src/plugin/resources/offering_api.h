// OfferingApi: what the service and its infrastructure offer: Kubernetes
// versions, locations with their machine types and VLANs, the account's
// subnets.
//
// Failures and request paths as in cluster_api.h.
#pragma once

#include <string>
#include <vector>

#include "model/kube_version.h"
#include "model/machine_type.h"
#include "model/subnet.h"
#include "model/vlan.h"
#include "sdk/base/result.h"

namespace cs::resources {

class OfferingApi {
 public:
  virtual ~OfferingApi() = default;

  virtual sdk::Result<std::vector<model::KubeVersion>> GetKubeVersions() = 0;
  // The locations of public accounts, and of Dedicated ones.
  virtual sdk::Result<std::vector<std::string>> GetDataCenters() = 0;
  virtual sdk::Result<std::vector<std::string>> GetDedicatedDataCenters() = 0;
  virtual sdk::Result<std::vector<model::MachineType>> GetDataCenterMachineTypes(
      const std::string& location) = 0;
  virtual sdk::Result<std::vector<model::VLAN>> GetDataCenterVLANs(const std::string& location) = 0;
  virtual sdk::Result<std::vector<model::Subnet>> GetSubnets() = 0;
};

}  // namespace cs::resources
