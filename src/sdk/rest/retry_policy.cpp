#include "sdk/rest/retry_policy.h"

#include <array>
#include <cmath>
#include <mutex>
#include <random>

#include "sdk/base/text_parsing.h"
#include "sdk/base/timestamp.h"
#include "sdk/rest/failure_cause.h"
#include "sdk/rest/header.h"
#include "sdk/rest/http_client.h"

namespace sdk::rest {

namespace {

using namespace std::chrono_literals;

double processJitter() {
  static std::mutex mutex;
  static std::minstd_rand generator{std::random_device{}()};
  std::lock_guard lock(mutex);
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

bool retriedStatus(int status) {
  return status == 429 || status == 502 || status == 503 || status == 504;
}

// "Sun, 06 Nov 1994 08:49:37 GMT".
std::optional<std::chrono::system_clock::time_point> parseHTTPDate(std::string_view text) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT" ||
      text[7] != ' ' || text[11] != ' ' || text[16] != ' ' || text[19] != ':' || text[22] != ':') {
    return std::nullopt;
  }
  unsigned month = 0;
  for (unsigned i = 0; i < kMonths.size(); ++i) {
    if (text.substr(8, 3) == kMonths[i]) month = i + 1;
  }
  const auto day = ParseUnsigned(text.substr(5, 2));
  const auto year = ParseUnsigned(text.substr(12, 4));
  const auto hour = ParseUnsigned(text.substr(17, 2));
  const auto minute = ParseUnsigned(text.substr(20, 2));
  const auto second = ParseUnsigned(text.substr(23, 2));
  if (month == 0 || !day || !year || !hour || !minute || !second || *day < 1 || *day > 31 ||
      *hour > 23 || *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  const long long seconds =
      DaysFromCivil(static_cast<long long>(*year), month, static_cast<unsigned>(*day)) * 86400 +
      static_cast<long long>(*hour * 3600 + *minute * 60 + *second);
  return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

std::chrono::milliseconds backOff(const RetryPolicy& policy, int retry) {
  const double jitter = policy.jitter ? policy.jitter() : processJitter();
  const double base = static_cast<double>(policy.firstDelay.count()) * std::ldexp(1.0, retry - 1);
  return std::chrono::milliseconds(static_cast<long long>(base * (1.0 + 0.5 * jitter)));
}

}  // namespace

bool IsIdempotent(std::string_view method) { return method == "GET" || method == "HEAD"; }

std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now) {
  value = Trim(value, " \t");
  if (value.empty()) return std::nullopt;
  if (value.find_first_not_of("0123456789") == std::string_view::npos) {
    // Beyond any wait worth counting; kept from overflowing.
    if (value.size() > 9) return std::chrono::seconds(999'999'999);
    return std::chrono::seconds(static_cast<long long>(*ParseUnsigned(value)));
  }
  const auto when = parseHTTPDate(value);
  if (!when) return std::nullopt;
  if (*when <= now) return 0s;
  return std::chrono::ceil<std::chrono::seconds>(*when - now);
}

RetryDecision DecideRetry(const RetryPolicy& policy, std::string_view method,
                          const Result<HTTPResponse>& outcome, int retriesDone,
                          std::chrono::system_clock::time_point now) {
  RetryDecision decision;
  const std::string verb = method.empty() ? "GET" : std::string(method);
  std::optional<std::chrono::milliseconds> asked;
  if (!outcome.ok()) {
    const FailureCause cause = CauseOf(outcome.error());
    const bool neverSent = cause == FailureCause::kConnectionRefused;
    const bool noAnswer = cause == FailureCause::kConnectionDropped;
    if (!neverSent && !(noAnswer && IsIdempotent(verb))) return decision;
    decision.reason = outcome.error().Text();
  } else {
    const HTTPResponse& response = *outcome;
    if (!IsIdempotent(verb) || !retriedStatus(response.statusCode)) return decision;
    decision.reason =
        response.status.empty() ? std::to_string(response.statusCode) : response.status;
    if (const auto wait = ParseRetryAfter(GetHeader(response.header, "Retry-After"), now)) {
      if (*wait > policy.longestRetryAfter) {
        decision.askedTooLong = wait->count();
        return decision;
      }
      asked = *wait;
    }
  }
  if (retriesDone >= policy.maxRetries) return decision;
  decision.retry = true;
  decision.delay = asked ? *asked : backOff(policy, retriesDone + 1);
  return decision;
}

}  // namespace sdk::rest
