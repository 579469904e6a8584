#include "plugin/resources/service_transport.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "sdk/base/environment.h"

namespace cs::resources {

namespace {

// A decimal integer with an optional sign and nothing else.
std::optional<std::int64_t> decimal(const std::string& text) {
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || (digits.starts_with('-') && digits.size() != text.size())) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::int64_t GetResourceTimeout() {
  std::string text = sdk::Env().Get(kResourceTimeoutVariable);
  if (text.empty()) return kDefaultResourceTimeoutSeconds;
  return decimal(text).value_or(kDefaultResourceTimeoutSeconds);
}

std::chrono::milliseconds OverallRequestLimit(std::int64_t seconds) {
  if (seconds < 1) seconds = kDefaultResourceTimeoutSeconds;
  // Bounded like the transport's own limits.
  constexpr std::int64_t kMaxSeconds = std::int64_t{1} << 36;
  return std::chrono::seconds(10 * std::min(seconds, kMaxSeconds));
}

sdk::rest::RetryPolicy ServiceRetryPolicy() {
  sdk::rest::RetryPolicy policy;
  const auto asked = decimal(sdk::Env().Get(kRetriesVariable));
  policy.maxRetries =
      asked ? static_cast<int>(std::clamp<std::int64_t>(*asked, 0, kMostRetries)) : kMostRetries;
  return policy;
}

sdk::rest::TransportOptions ServiceTransportOptions(std::int64_t seconds) {
  sdk::rest::TransportOptions options;
  options.proxy = sdk::rest::ProxySource::kEnvironment;
  options.maxIdleConnections = 100;
  if (seconds < 1) return options;
  // Bounded so that a huge setting cannot overflow the millisecond counts.
  constexpr std::int64_t kMaxSeconds = std::int64_t{1} << 40;
  const std::chrono::seconds limit{seconds > kMaxSeconds ? kMaxSeconds : seconds};
  options.connectTimeout = limit;
  options.tlsHandshakeTimeout = limit;
  options.keepAlive = limit;
  options.responseHeaderTimeout = limit;
  options.expectContinueTimeout = limit;
  options.idleConnectionTimeout = limit;
  return options;
}

}  // namespace cs::resources
