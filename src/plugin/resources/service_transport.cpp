#include "plugin/resources/service_transport.h"

#include <charconv>
#include <string>

#include "sdk/base/environment.h"

namespace cs::resources {

std::int64_t GetResourceTimeout() {
  std::string text = sdk::Env().Get(kResourceTimeoutVariable);
  if (text.empty()) return kDefaultResourceTimeoutSeconds;
  // A decimal integer with an optional sign and nothing else.
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || (digits.starts_with('-') && digits.size() != text.size())) {
    return kDefaultResourceTimeoutSeconds;
  }
  std::int64_t seconds = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return kDefaultResourceTimeoutSeconds;
  }
  return seconds;
}

sdk::rest::TransportOptions ServiceTransportOptions(std::int64_t seconds) {
  sdk::rest::TransportOptions options;
  options.proxy = sdk::rest::ProxySource::kEnvironment;
  options.connectionCacheSize = 100;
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
