// A worker node of a cluster.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// A worker node.
struct Worker {
  std::string ID{};
  std::string State{};
  std::string Status{};
  std::string PrivateVlan{};
  std::string PublicVlan{};
  std::string PrivateIP{};
  std::string PublicIP{};
  std::string MachineType{};
  std::string ErrorMessage{};  // last error reported for the worker
  std::string Isolation{};
  std::string KubeVersion{};
  std::string TargetVersion{};

  bool operator==(const Worker&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const Worker*);

}  // namespace model
