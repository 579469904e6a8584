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

OrderedJson ToJSON(const ClusterWebhook& record);
sdk::Status FromJSON(const Json& in, ClusterWebhook& record);
const sdk::json::RecordType& RecordTypeOf(const ClusterWebhook*);
void to_json(Json& out, const ClusterWebhook& record);
void to_json(OrderedJson& out, const ClusterWebhook& record);
void from_json(const Json& in, ClusterWebhook& record);

}  // namespace model
