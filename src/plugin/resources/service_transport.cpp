/*
 * Turns two environment variables into the limits of the service client: transport timeouts, an
 * overall limit per request and a retry count. GetResourceTimeout passes on zero and negative
 * numbers as parsed, and the two functions taking seconds each handle values below 1 in their own
 * way.
 */
#include "plugin/resources/service_transport.h"

#include <algorithm>
#include <string>

#include "sdk/base/environment.h"
#include "sdk/base/text_parsing.h"

namespace cs::resources {

std::int64_t GetResourceTimeout() {
  std::string text = sdk::Env().Get(kResourceTimeoutVariable);
  if (text.empty()) return kDefaultResourceTimeoutSeconds;
  // A decimal integer with an optional sign and nothing else.
  return sdk::ParseInteger(text).value_or(kDefaultResourceTimeoutSeconds);
}

std::chrono::milliseconds OverallRequestLimit(std::int64_t seconds) {
  if (seconds < 1) seconds = kDefaultResourceTimeoutSeconds;
  // Bounded like the transport's own limits.
  constexpr std::int64_t kMaxSeconds = std::int64_t{1} << 36;
  // The cap keeps the tenfold product and its millisecond count within 64 bits. A setting of 45
  // gives 450 s; 0 was replaced by 30 above and gives 300 s.
  return std::chrono::seconds(10 * std::min(seconds, kMaxSeconds));
}

sdk::rest::RetryPolicy ServiceRetryPolicy() {
  sdk::rest::RetryPolicy policy;
  const auto asked = sdk::ParseInteger(sdk::Env().Get(kRetriesVariable));
  // Clamped as a 64-bit value before narrowing, so a huge number cannot wrap: 5 gives 2, -1 gives
  // 0.
  policy.maxRetries =
      asked ? static_cast<int>(std::clamp<std::int64_t>(*asked, 0, kMostRetries)) : kMostRetries;
  return policy;
}

sdk::rest::TransportOptions ServiceTransportOptions(std::int64_t seconds) {
  sdk::rest::TransportOptions options;
  options.proxy = sdk::rest::ProxySource::kEnvironment;
  options.connectionCacheSize = 100;
  // The proxy and cache size are set before this return, so they apply even without time limits.
  if (seconds < 1) return options;
  // Bounded so that a huge setting cannot overflow the millisecond counts.
  constexpr std::int64_t kMaxSeconds = std::int64_t{1} << 40;
  const std::chrono::seconds limit{seconds > kMaxSeconds ? kMaxSeconds : seconds};
  options.connectTimeout = limit;
  options.tlsHandshakeTimeout = limit;
  options.keepAliveIdle = limit;
  options.lowSpeedTime = limit;
  options.expectContinueTimeout = limit;
  options.idleConnectionTimeout = limit;
  return options;
}

}  // namespace cs::resources
