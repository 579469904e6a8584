// The connection settings of the service client.
//
// GetResourceTimeout() reads VELMORA_CS_TIMEOUT (seconds; 30 when it is
// unset, empty or not a decimal integer). The service transport uses that
// many seconds for the connect, TLS handshake, TCP keep-alive, response
// header, expect-continue and idle-connection limits (the response-header
// limit is enforced as a low-speed rule by the transport: below 1 KiB/s for
// that long, waiting for the first byte included, aborts), keeps at most 100
// idle connections and takes the proxy from HTTP(S)_PROXY / NO_PROXY in
// either letter case. Certificate verification and not following redirects
// are fixed properties of the transport itself.
//
// Besides the stall rule every request has an overall limit of ten times
// that many seconds (300 s by default), retries and their waits included,
// so that a body trickling just above the stall rate cannot hold a command
// for long. VELMORA_CS_RETRIES sets how often a safe request is sent again
// (sdk/rest/retry_policy.h): 0 turns retrying off, unset, empty or not a
// number gives 2, which is also the most.
#pragma once

#include <chrono>
#include <cstdint>

#include "sdk/rest/curl_transport.h"

namespace cs::resources {

inline constexpr const char* kResourceTimeoutVariable = "VELMORA_CS_TIMEOUT";
inline constexpr std::int64_t kDefaultResourceTimeoutSeconds = 30;
inline constexpr const char* kRetriesVariable = "VELMORA_CS_RETRIES";
inline constexpr int kMostRetries = 2;

std::int64_t GetResourceTimeout();

// The transport options for a timeout of `seconds` (a value below 1 leaves
// libcurl's own defaults, as "no limit" would elsewhere).
sdk::rest::TransportOptions ServiceTransportOptions(std::int64_t seconds);

// Ten times `seconds`; a value below 1 counts as the default 30.
std::chrono::milliseconds OverallRequestLimit(std::int64_t seconds);

// The retry policy with VELMORA_CS_RETRIES applied.
sdk::rest::RetryPolicy ServiceRetryPolicy();

}  // namespace cs::resources
