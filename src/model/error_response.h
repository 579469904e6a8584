// The error body of the service. A non-empty IncidentID marks a service
// error; the error text handed to callers is this record as compact JSON.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// A service error.
struct ErrorResponse {
  std::string IncidentID{};
  std::string Code{};
  std::string Description{};
  std::string RecoveryCLI{};  // advice for command-line users
  std::string RecoveryUI{};   // advice for console users
  std::string Type{};

  bool operator==(const ErrorResponse&) const = default;
};

OrderedJson ToJSON(const ErrorResponse& record);
sdk::Status FromJSON(const Json& in, ErrorResponse& record);
const sdk::json::RecordType& RecordTypeOf(const ErrorResponse*);
void to_json(Json& out, const ErrorResponse& record);
void to_json(OrderedJson& out, const ErrorResponse& record);
void from_json(const Json& in, ErrorResponse& record);

}  // namespace model
