// The requests that create a cluster and add workers to one.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// Workers to add to a cluster.
struct WorkerConfig {
  std::string MachineType{};
  std::string PrivateVlan{};
  std::string PublicVlan{};
  std::string Isolation{};  // "public" or "private"
  std::int64_t WorkerNum{};
  std::string Prefix{};  // host name prefix for new workers

  bool operator==(const WorkerConfig&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const WorkerConfig*);

// A cluster to create; the last six fields are those of WorkerConfig.
struct ClusterConfig {
  std::string Name{};
  std::string DataCenter{};  // location
  bool NoSubnet{};           // do not order a portable subnet
  std::string MasterVersion{};
  std::string MachineType{};
  std::string PrivateVlan{};
  std::string PublicVlan{};
  std::string Isolation{};
  std::int64_t WorkerNum{};
  std::string Prefix{};

  bool operator==(const ClusterConfig&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const ClusterConfig*);

}  // namespace model
