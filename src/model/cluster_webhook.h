// A webhook to register for a cluster.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// A webhook; ClusterID is kept for the caller and never written.
struct ClusterWebhook {
  std::string ClusterID{};
  std::string Type{};
  std::string URL{};
  std::string Level{};

  bool operator==(const ClusterWebhook&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const ClusterWebhook*);

}  // namespace model
