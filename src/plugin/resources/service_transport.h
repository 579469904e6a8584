// The connection settings of the service client.
//
// GetResourceTimeout() reads VELMORA_CS_TIMEOUT (seconds; 30 when it is
// unset, empty or not a decimal integer). The service transport uses that
// many seconds for the connect, TLS handshake, TCP keep-alive, response
// header, expect-continue and idle-connection limits (the response-header
// limit is enforced as a low-speed rule by the transport: below 1 KiB/s for
// that long, waiting for the first byte included, aborts), keeps at most 100
// idle connections, takes the proxy from HTTP(S)_PROXY / NO_PROXY in either
// letter case, and has no overall deadline. Certificate verification and
// not following redirects are fixed properties of the transport itself.
#pragma once

#include <cstdint>

#include "sdk/rest/curl_transport.h"

namespace cs::resources {

inline constexpr const char* kResourceTimeoutVariable = "VELMORA_CS_TIMEOUT";
inline constexpr std::int64_t kDefaultResourceTimeoutSeconds = 30;

std::int64_t GetResourceTimeout();

// The transport options for a timeout of `seconds` (a value below 1 leaves
// libcurl's own defaults, as "no limit" would elsewhere).
sdk::rest::TransportOptions ServiceTransportOptions(std::int64_t seconds);

}  // namespace cs::resources
