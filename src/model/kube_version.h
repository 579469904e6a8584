// A Kubernetes version on offer.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// A Kubernetes version; Default marks the service default.
struct KubeVersion {
  std::int64_t Major{};
  std::int64_t Minor{};
  std::int64_t Patch{};
  bool Default{};

  bool operator==(const KubeVersion&) const = default;
};

OrderedJson ToJSON(const KubeVersion& record);
sdk::Status FromJSON(const Json& in, KubeVersion& record);
const sdk::json::RecordType& RecordTypeOf(const KubeVersion*);
void to_json(Json& out, const KubeVersion& record);
void to_json(OrderedJson& out, const KubeVersion& record);
void from_json(const Json& in, KubeVersion& record);

}  // namespace model
