// Client: sends a Request and decodes the answer.
//
// Do(request, success, error):
// 1. builds the request, adds the client's default headers the request does
//    not carry, and sets Accept and Content-Type to "application/json" when
//    missing;
// 2. sends it through the client's HTTPClient (the process default when none
//    was given);
// 3. a status outside 200-299 whose non-empty body decodes as JSON into the
//    error target is NOT an error: the caller inspects the error record and
//    the status code. Any other such status gives an ErrorResponse;
// 4. a 2xx answer is decoded into the success target when there is one: a
//    byte sink receives the body, a record one JSON value (an empty body is
//    ErrEmptyResponseBody), a stream reader the body as it arrives (a body
//    of nothing but blanks is ErrEmptyResponseBody too; a transfer broken
//    midway fails as the transport does, a body beyond its limit with
//    Failure::kBodyLimit).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "sdk/base/byte_source.h"
#include "sdk/base/result.h"
#include "sdk/json/codec.h"
#include "sdk/json/value_codec.h"
#include "sdk/json/value_parser.h"
#include "sdk/rest/header.h"
#include "sdk/rest/http_client.h"
#include "sdk/rest/request.h"

namespace sdk::rest {

// Where a response body goes: nowhere, into a record, or into a byte sink.
class Target {
 public:
  // No target: the body is not decoded.
  Target() = default;

  // A record of the JSON layer (one with a RecordTypeOf, sdk/json). A
  // success body fills it from its first JSON value; an error body must be
  // one JSON value throughout to count as the record. A JSON null leaves
  // the record unchanged, keys it does not know are ignored, a value of
  // the wrong type fails the decode.
  template <typename T>
  static Target JSON(T& record) {
    Target target;
    target.decode_ = [&record](std::string_view body, bool whole) -> Status {
      if (!whole) return json::Decode(body, record);
      Result<json::Value> value = json::ParseValue(body);
      if (!value.ok()) return value.error();
      return json::FromValue(*value, record);
    };
    return target;
  }
  static Target Bytes(std::string& sink);
  static Target Bytes(std::ostream& sink);
  // A reader of the body as it arrives, piece by piece (body_stream.h):
  // the body is never held whole. Its failure is the decode's.
  static Target Stream(std::function<Status(sdk::ByteSource&)> read);

  bool empty() const { return !decode_ && !bytes_ && !stream_; }
  bool isByteSink() const { return static_cast<bool>(bytes_); }

 private:
  friend class Client;
  // Decodes a body: its first value, or (`whole`) the body as one value.
  std::function<Status(std::string_view body, bool whole)> decode_;
  std::function<Status(const std::string&)> bytes_;
  std::function<Status(sdk::ByteSource&)> stream_;
};

// An error status whose body is not the caller's error record.
struct ErrorResponse {
  int StatusCode = 0;
  std::string Message;  // the raw body, as far as it was read
  bool Cut = false;     // the transport stopped reading it (body_limit.h)

  // "Error response from server. Status code: <code>; message: <body>",
  // the body shortened for display (ShownErrorBody).
  std::string Text() const;
};

inline constexpr const char* kEmptyResponseBodyText = "empty response body";
// The fixed error for a 2xx answer without a body when a record was expected.
Error ErrEmptyResponseBody();

// Which step of Do failed, for callers that answer each one differently.
enum class Failure {
  kNone,
  kBuild,              // the request could not be built
  kTransport,          // no exchange (connection, TLS, time-out, URL)
  kErrorResponse,      // error status, body not the error record
  kEmptyResponseBody,  // 2xx, no body, record expected
  kDecode,             // 2xx body does not decode into the record
  kSink,               // the byte sink refused the body
  kBodyLimit,          // the body exceeded its limit (body_limit.h)
};

struct DoResult {
  // The response when there was an exchange.
  std::optional<HTTPResponse> response;
  Status status;
  Failure failure = Failure::kNone;
  // Set with Failure::kErrorResponse.
  std::optional<rest::ErrorResponse> errorResponse;

  bool ok() const { return status.ok(); }
  const Error& error() const { return status.error(); }
  int statusCode() const { return response ? response->statusCode : 0; }
};

class Client {
 public:
  // `httpClient` null means the process default client at the time of Do.
  explicit Client(std::shared_ptr<HTTPClient> httpClient = nullptr, Header defaultHeader = {});

  DoResult Do(const Request& request, const Target& success = {}, const Target& error = {}) const;

  // Steps 1 and 2-4 of Do apart, for callers that look at the finished
  // request (the trace) before sending it: the request is built only once.
  Result<HTTPRequest> Prepare(const Request& request) const;
  DoResult Send(HTTPRequest request, const Target& success = {}, const Target& error = {}) const;

  Header& DefaultHeader() { return defaultHeader_; }
  const Header& DefaultHeader() const { return defaultHeader_; }
  // The client requests go through.
  HTTPClient& httpClient() const;

 private:
  std::shared_ptr<HTTPClient> httpClient_;
  Header defaultHeader_;
};

}  // namespace sdk::rest
