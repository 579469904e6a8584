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

OrderedJson ToJSON(const Worker& record);
sdk::Status FromJSON(const Json& in, Worker& record);
const sdk::json::RecordType& RecordTypeOf(const Worker*);
void to_json(Json& out, const Worker& record);
void to_json(OrderedJson& out, const Worker& record);
void from_json(const Json& in, Worker& record);

}  // namespace model
