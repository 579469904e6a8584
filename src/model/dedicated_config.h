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

OrderedJson ToJSON(const DedicatedConfig& record);
sdk::Status FromJSON(const Json& in, DedicatedConfig& record);
const sdk::json::RecordType& RecordTypeOf(const DedicatedConfig*);
void to_json(Json& out, const DedicatedConfig& record);
void to_json(OrderedJson& out, const DedicatedConfig& record);
void from_json(const Json& in, DedicatedConfig& record);

}  // namespace model
