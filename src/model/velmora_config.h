// The answers of the endpoint probe: its configuration record, decoded only
// to check the answer, and its error record.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// Configuration published by a service endpoint.
struct VelmoraConfig {
  std::string UAAURL{};
  std::string VelmoraURL{};
  std::string IAMURL{};
  std::string IAMIssuer{};
  std::string IAMPAPURL{};
  std::string IAMPDPURL{};
  std::string IAMClientID{};
  std::string IAMClientSecret{};
  std::string EnvName{};
  std::string AcctURL{};

  bool operator==(const VelmoraConfig&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const VelmoraConfig*);

// Error body of the endpoint probe.
struct ConfigProbeError {
  std::string ErrorMessage{};
  std::int64_t ErrorCode{};

  bool operator==(const ConfigProbeError&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const ConfigProbeError*);

}  // namespace model
