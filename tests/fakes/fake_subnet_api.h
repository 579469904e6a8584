// FakeSubnetApi: a cluster's VLANs with user-managed subnets are `vlans`.
//
// Log lines: "CreateClusterSubnet <cluster> <size> <vlan>",
// "AddClusterSubnet <cluster> <subnet>", "GetClusterUserSubnet <cluster>",
// "AddClusterUserSubnet <cluster> <cidr> <vlan>",
// "RmClusterUserSubnet <cluster> <subnet> <vlan>".
#pragma once

#include <string>
#include <vector>

#include "fakes/service_calls.h"
#include "plugin/resources/subnet_api.h"

namespace fakes {

// Records subnet operations and answers the one read from `vlans`. Adding or removing a subnet
// leaves `vlans` unchanged, so a test that needs the new state in a later read must set it itself.
class FakeSubnetApi : public FakeOf<cs::resources::SubnetApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Status CreateClusterSubnet(const std::string& cluster, const std::string& size,
                                  const std::string& vlan) override {
    // Arguments are joined by single spaces without checks; with cluster "c1", size "8" and an
    // empty VLAN the line is "CreateClusterSubnet c1 8 ", trailing space included.
    return calls_.Record("CreateClusterSubnet " + cluster + " " + size + " " + vlan);
  }
  sdk::Status AddClusterSubnet(const std::string& cluster, const std::string& subnet) override {
    return calls_.Record("AddClusterSubnet " + cluster + " " + subnet);
  }
  sdk::Result<std::vector<model::VlanConfigField>> GetClusterUserSubnet(
      const std::string& cluster) override {
    return AnswerOr(calls_.Record("GetClusterUserSubnet " + cluster), vlans);
  }
  sdk::Status AddClusterUserSubnet(const std::string& cluster,
                                   const model::UserSubnet& subnet) override {
    // Only the CIDR and VLAN ID of `subnet` reach the log, and the object isn't kept, so tests can
    // compare just these two.
    return calls_.Record("AddClusterUserSubnet " + cluster + " " + subnet.CIDR + " " +
                         subnet.VlanID);
  }
  sdk::Status RmClusterUserSubnet(const std::string& cluster, const std::string& subnet,
                                  const std::string& vlan) override {
    return calls_.Record("RmClusterUserSubnet " + cluster + " " + subnet + " " + vlan);
  }

  std::vector<model::VlanConfigField> vlans;
};

}  // namespace fakes
