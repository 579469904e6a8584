/*
 * Converts between clock time points and RFC 3339 text. Writing goes through the process's local
 * time zone; reading leaves the syntax to ReadTimestamp and fits the result into the clock's
 * range.
 */
#include "sdk/base/rfc3339.h"

#include <cstdio>
#include <ctime>

#include "sdk/base/timestamp.h"

namespace sdk {

using Clock = std::chrono::system_clock;

std::string FormatRFC3339(Clock::time_point when) {
  // Rounds towards the past: half a second before the epoch becomes -1, not 0.
  const std::time_t seconds = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  long offset = local.tm_gmtoff;
  if (offset == 0) return std::string(stamp) + "Z";
  const char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char zone[40];
  // An offset of 19800 seconds gives 5 hours and 1800 / 60 = 30 minutes, "+05:30".
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", sign, offset / 3600, offset % 3600 / 60);
  return std::string(stamp) + zone;
}

std::optional<Clock::time_point> ParseRFC3339(std::string_view text) {
  const auto stamp = ReadTimestamp(text, TimestampForm::kRFC3339);
  if (!stamp) return std::nullopt;
  const std::chrono::sys_seconds utc{std::chrono::seconds(stamp->seconds)};
  const std::chrono::nanoseconds fraction{stamp->nanos};
  // The clock counts in nanoseconds and reaches only the years 1678 to 2262;
  // a time beyond that is the clock's first or last moment.
  using std::chrono::seconds;
  const auto first = std::chrono::floor<seconds>(Clock::time_point::min());
  // One second short of the end, so adding a fraction below cannot overflow.
  const auto last = std::chrono::floor<seconds>(Clock::time_point::max()) - seconds(1);
  // Compared in whole seconds, before the cast to the finer unit could overflow.
  if (utc <= first) return Clock::time_point::min();
  if (utc >= last) return Clock::time_point::max();
  return std::chrono::time_point_cast<Clock::duration>(utc) + fraction;
}

}  // namespace sdk
