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

const sdk::json::RecordType& RecordTypeOf(const KubeVersion*);

}  // namespace model
