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

OrderedJson ToJSON(const Addon& record);
sdk::Status FromJSON(const Json& in, Addon& record);
const sdk::json::RecordType& RecordTypeOf(const Addon*);
void to_json(Json& out, const Addon& record);
void to_json(OrderedJson& out, const Addon& record);
void from_json(const Json& in, Addon& record);

// A subnet attached to a cluster VLAN.
struct SubnetConfigField {
  std::string ID{};
  std::vector<std::string> IPs{};
  bool IsPublic{};
  bool IsByOIP{};  // user-provided addresses
  std::string CIDR{};

  bool operator==(const SubnetConfigField&) const = default;
};

OrderedJson ToJSON(const SubnetConfigField& record);
sdk::Status FromJSON(const Json& in, SubnetConfigField& record);
const sdk::json::RecordType& RecordTypeOf(const SubnetConfigField*);
void to_json(Json& out, const SubnetConfigField& record);
void to_json(OrderedJson& out, const SubnetConfigField& record);
void from_json(const Json& in, SubnetConfigField& record);

// A VLAN of a cluster with its subnets.
struct VlanConfigField {
  std::string ID{};  // VLAN ID
  std::vector<SubnetConfigField> Subnets{};

  bool operator==(const VlanConfigField&) const = default;
};

OrderedJson ToJSON(const VlanConfigField& record);
sdk::Status FromJSON(const Json& in, VlanConfigField& record);
const sdk::json::RecordType& RecordTypeOf(const VlanConfigField*);
void to_json(Json& out, const VlanConfigField& record);
void to_json(OrderedJson& out, const VlanConfigField& record);
void from_json(const Json& in, VlanConfigField& record);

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

OrderedJson ToJSON(const Cluster& record);
sdk::Status FromJSON(const Json& in, Cluster& record);
const sdk::json::RecordType& RecordTypeOf(const Cluster*);
void to_json(Json& out, const Cluster& record);
void to_json(OrderedJson& out, const Cluster& record);
void from_json(const Json& in, Cluster& record);

}  // namespace model
