// RetryPolicy: which failed exchanges are sent again, and after how long.
//
// Only what cannot repeat an effect is sent again:
// - GET and HEAD, on a connection refused or dropped before any byte of an
//   answer, and on the answers 429, 502, 503 and 504;
// - POST, PUT, PATCH and DELETE only when the request never left: the
//   connection was refused. Any answer to them stands, whatever its status.
// At most `maxRetries` times (two by default, none with zero). The wait
// before retry n (from 1) is firstDelay * 2^(n-1), plus up to half of that
// again at random, so that many clients do not come back in step. An answer
// with Retry-After (seconds, or an HTTP date) waits what it asks instead, up
// to `longestRetryAfter`; an answer asking for longer is not retried, and
// its wait is reported with the answer (HTTPResponse::retryAfterRefused).
//
// The HTTP client applies the policy (http_client.h); this file decides.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/base/result.h"
namespace sdk::rest {

struct HTTPResponse;

struct RetryPolicy {
  int maxRetries = 2;
  std::chrono::milliseconds firstDelay{500};
  std::chrono::seconds longestRetryAfter{10};
  // A number in [0, 1) for each wait: the share of the extra half added.
  // Empty: a random generator of the process.
  std::function<double()> jitter;
};

struct RetryDecision {
  bool retry = false;
  std::chrono::milliseconds delay{0};
  // The answer asked, with Retry-After, for more than is waited (seconds).
  std::optional<long long> askedTooLong;
  // What failed, for the trace: "503 Service Unavailable", a transport text.
  std::string reason;
};

// Whether `outcome` of `method`, after `retriesDone` retries, is sent again.
RetryDecision DecideRetry(const RetryPolicy& policy, std::string_view method,
                          const Result<HTTPResponse>& outcome, int retriesDone,
                          std::chrono::system_clock::time_point now);

// A Retry-After value as a wait from `now`: delay-seconds, or an HTTP date
// (IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT"; a date past gives zero).
// Nothing for any other text.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now);

// GET and HEAD: sending them twice changes nothing.
bool IsIdempotent(std::string_view method);

}  // namespace sdk::rest
