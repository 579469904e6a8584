// The answer telling whether the account is a dedicated one.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// Domain and DNS address of a dedicated environment.
struct DedicatedConfig {
  std::string Domain{};
  std::string DNSIP{};

  bool operator==(const DedicatedConfig&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const DedicatedConfig*);

}  // namespace model
