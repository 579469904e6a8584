// A cluster as the service lists and describes it, with its add-ons and
// the VLANs and subnets attached to it.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// An add-on of a cluster.
struct Addon {
  std::string Name{};
  bool Enabled{};

  bool operator==(const Addon&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const Addon*);

// A subnet attached to a cluster VLAN.
struct SubnetConfigField {
  std::string ID{};
  std::vector<std::string> IPs{};
  bool IsPublic{};
  bool IsByOIP{};  // user-provided addresses
  std::string CIDR{};

  bool operator==(const SubnetConfigField&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const SubnetConfigField*);

// A VLAN of a cluster with its subnets.
struct VlanConfigField {
  std::string ID{};  // VLAN ID
  std::vector<SubnetConfigField> Subnets{};

  bool operator==(const VlanConfigField&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const VlanConfigField*);

// A cluster (cluster list and cluster detail answers).
struct Cluster {
  std::string ID{};
  std::string Name{};
  std::string Region{};
  std::string DataCenter{};  // data centre (location)
  std::string Location{};
  std::string ServerURL{};  // Kubernetes master URL
  std::string State{};
  std::string CreatedDate{};
  std::string ModifiedDate{};
  std::int64_t WorkerCount{};
  bool IsPaid{};
  std::string MasterKubeVersion{};
  std::string TargetVersion{};      // version the master is being updated to
  std::string IngressHostname{};    // Ingress subdomain
  std::string IngressSecretName{};  // Ingress TLS secret
  std::string LogOrg{};
  std::string LogOrgName{};
  std::string LogSpace{};
  std::string LogSpaceName{};
  std::vector<Addon> Addons{};
  std::vector<VlanConfigField> Vlans{};

  bool operator==(const Cluster&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const Cluster*);

}  // namespace model
