// The platform HTTP client: one request in, one response out.
//
// `HTTPTransport` performs a single exchange; the libcurl implementation is
// `CurlTransport` (curl_transport.h) and tests may plug in a fake.
// `HTTPClient` adds what every caller shares: the overall time-out, the
// retries of exchanges that are safe to send again (retry_policy.h), all
// within that time-out, and the error form `<Method> "<url>": <reason>` for
// transport failures (the error keeps the transport's kind and cause). Redirects
// are never followed: a 3xx answer comes back as it is, so credentials in
// the request never travel to a host the caller did not name.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "sdk/base/result.h"
#include "sdk/rest/body_limit.h"
#include "sdk/rest/body_stream.h"
#include "sdk/rest/header.h"
#include "sdk/rest/retry_policy.h"

namespace sdk::rest {

struct HTTPRequest {
  std::string method = "GET";
  std::string url;
  Header header;
  std::string body;
  // Deadline for the whole exchange; zero means none. Filled by HTTPClient.
  std::chrono::milliseconds timeout{0};
  // How much of the answer's body is kept (body_limit.h).
  BodyLimits limits;
  // A success answer's body comes as a stream (body_stream.h) instead of
  // whole; any other answer's body is still read whole.
  bool streamSuccessBody = false;
};

struct HTTPResponse {
  int statusCode = 0;
  // Status line after the protocol, e.g. "404 Not Found".
  std::string status;
  // Protocol of the status line, e.g. "HTTP/1.1".
  std::string proto;
  Header header;
  std::string body;
  // Instead of `body`, when the request asked for a stream and the answer
  // is a success with a body still arriving.
  std::shared_ptr<BodyStream> bodyStream;
  // An error body longer than the request's error limit: `body` holds its
  // start only.
  bool bodyCut = false;
  // Set when a success body exceeded the request's limit and the transfer
  // was stopped: why (`body` is then empty).
  std::optional<std::string> refused;
  // The answer asked with Retry-After to wait this many seconds, longer
  // than the client waits, so it was not retried.
  std::optional<long long> retryAfterRefused;
};

class HTTPTransport {
 public:
  virtual ~HTTPTransport() = default;
  // Sends `request` and returns the final response (any status), or the
  // reason the exchange failed (no connection, TLS, time-out, bad URL).
  virtual Result<HTTPResponse> RoundTrip(const HTTPRequest& request) = 0;
  // Closes the connections kept open for reuse; later requests open new ones.
  virtual void CloseIdleConnections() {}
};

class HTTPClient {
 public:
  // `transport` may not be null.
  explicit HTTPClient(std::shared_ptr<HTTPTransport> transport,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds{0});

  // Sends `request` with this client's overall time-out, again as the retry
  // policy allows while time is left (each retry waits on sdk::ProcessClock()
  // and leaves a trace line). A failure reads
  // `Post "https://host/path": <reason>`, a password in the URL masked.
  Result<HTTPResponse> Do(HTTPRequest request);

  std::chrono::milliseconds Timeout() const { return timeout_; }
  // Overall limit for each later request, retries and their waits
  // included; zero removes it.
  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  // Most bytes of a success body kept for each later request, when lower
  // than the request's own limit: the transfer stops there and the request
  // fails (body_limit.h). Zero leaves each request's own limit.
  void SetSuccessBodyLimit(std::size_t bytes) { successBodyLimit_ = bytes; }
  std::size_t SuccessBodyLimit() const { return successBodyLimit_; }
  const RetryPolicy& Retries() const { return retries_; }
  void SetRetryPolicy(RetryPolicy policy) { retries_ = std::move(policy); }
  // A client over the same transport (its connections and handle) with
  // another overall limit, for one caller's tighter bound; the retries and
  // the body limit stay.
  HTTPClient WithTimeout(std::chrono::milliseconds timeout) const;
  HTTPTransport& Transport() { return *transport_; }

 private:
  std::shared_ptr<HTTPTransport> transport_;
  std::chrono::milliseconds timeout_;
  std::size_t successBodyLimit_ = 0;
  RetryPolicy retries_;
};

// A transport failure of a request as HTTPClient reports it:
// `Get "https://host/path": <reason>`, with the failure's kind and cause.
Error TransportFailure(const std::string& method, const std::string& url, const Error& failure);

// The process-wide default client over libcurl (proxy from the environment,
// certificate verification, no overall time-out until someone sets one).
// Created on first use; libcurl itself starts with the first request.
HTTPClient& DefaultHTTPClient();
// The transport settings the default client is created with (see
// DefaultTransportOptions); takes effect when called before its first use.
struct TransportOptions;
void SetDefaultTransportOptions(const TransportOptions& options);
// Replaces the default client (tests); nullptr restores the built-in one.
// The caller keeps ownership.
void SetDefaultHTTPClient(HTTPClient* client);

}  // namespace sdk::rest
