// Application load balancers of a cluster.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// An application load balancer (received and sent).
struct ALBConfig {
  std::string ALBID{};
  std::string ClusterID{};
  std::string Name{};
  std::string ALBType{};
  bool Enable{};
  std::string State{};
  std::string CreatedDate{};
  std::string NumOfInstances{};  // desired replica count as text
  bool Resize{};
  std::string ALBIP{};     // user-provided virtual IP
  std::string Location{};  // zone for the ALB

  bool operator==(const ALBConfig&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const ALBConfig*);

// A cluster with its load balancers.
struct ClusterALB {
  std::string ID{};
  std::string Region{};
  std::string DataCenter{};
  bool IsPaid{};
  std::string IngressHostname{};
  std::string IngressSecretName{};
  std::vector<ALBConfig> ALB{};

  bool operator==(const ClusterALB&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const ClusterALB*);

}  // namespace model
