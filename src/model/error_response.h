// The error body of the service. A non-empty IncidentID marks a service
// error. Callers get it as an sdk::Error whose text is this record as
// compact JSON (what the trace and plain-text callers show) and whose
// detail is the decoded record with the answer's HTTP status, so the
// failure is rendered from the record without reading the text again.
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

// The detail of a service error value.
struct ServiceError {
  int StatusCode = 0;  // the HTTP status of the answer
  ErrorResponse Response;
};

// The error value of a service error: kind HTTPStatus, text the record as
// compact JSON, detail the record and the status.
sdk::Error ServiceErrorValue(ErrorResponse response, int statusCode);
// The service error `error` carries, or null.
inline const ServiceError* ServiceErrorOf(const sdk::Error& error) {
  return error.Detail<ServiceError>();
}

// What an error status's body says, read as the service client reads it:
// the whole body must be one JSON value in valid UTF-8 that decodes as the
// record (an object whose known members are strings or null). kRecord:
// `out` holds the record; kNull: the body is JSON null, nothing decoded;
// kNotTheRecord: anything else, and the body is shown as it is.
enum class ErrorBody { kNotTheRecord, kNull, kRecord };
ErrorBody DecodeErrorBody(std::string_view body, ErrorResponse& out);

const sdk::json::RecordType& RecordTypeOf(const ErrorResponse*);

}  // namespace model
