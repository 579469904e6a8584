/*
 * Turns the distance between two moments into a phrase by finding the first row of a step table
 * whose limit exceeds it. humanizeDate parses the text, reads the process clock and hands both
 * moments to RelativeTime, which puts the earlier one first and takes the label from that order.
 * RelativeTime reads no clock itself, so the same two moments give the same phrase.
 */
#include "plugin/commands/output/humanize_date.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

#include "sdk/base/clock.h"
#include "sdk/base/timestamp.h"

namespace cs::commands {

std::optional<Moment> parseTimestamp(std::string_view text) {
  return sdk::ReadTimestamp(text, sdk::TimestampForm::kNumericZone);
}

std::string RelativeTime(Moment then, Moment now) {
  std::string_view label = "ago";
  Moment from = then, to = now;
  if (then.seconds > now.seconds || (then.seconds == now.seconds && then.nanos > now.nanos)) {
    label = "from now";
    std::swap(from, to);
  }
  // The distance as whole seconds plus a nanosecond remainder; every step
  // boundary is a whole number of seconds.
  long long diffSeconds = to.seconds - from.seconds;
  long long diffNanos = to.nanos - from.nanos;
  // Borrows a second when the later moment has the smaller nanosecond part: 10.9 s to 12.1 s gives
  // 2 s and -0.8 s, which becomes 1 s and 0.4 s, so "1 second".
  if (diffNanos < 0) {
    diffNanos += 1'000'000'000LL;
    --diffSeconds;
  }
  constexpr long long second = 1;
  constexpr long long minute = 60 * second;
  constexpr long long hour = 60 * minute;
  constexpr long long day = 24 * hour;
  constexpr long long week = 7 * day;
  constexpr long long month = 30 * day;
  constexpr long long year = 12 * month;
  constexpr long long longTime = 37 * year;
  struct Step {
    long long below;     // in seconds; the step applies to differences below this
    const char* text;    // "%d" marks the count
    long long divideBy;  // the unit of the count, in seconds
  };
  // Rows must stay in ascending order of `below`, because the first match wins. The limit is
  // exclusive: 59 seconds gives "59 seconds", 60 gives "1 minute". Counts are cut, not rounded: 29
  // days is "4 weeks".
  static constexpr std::array<Step, 17> steps{{
      {second, "now", 1},
      {2 * second, "1 second", 1},
      {minute, "%d seconds", second},
      {2 * minute, "1 minute", 1},
      {hour, "%d minutes", minute},
      {2 * hour, "1 hour", 1},
      {day, "%d hours", hour},
      {2 * day, "1 day", 1},
      {week, "%d days", day},
      {2 * week, "1 week", 1},
      {month, "%d weeks", week},
      {2 * month, "1 month", 1},
      {year, "%d months", month},
      {18 * month, "1 year", 1},
      {2 * year, "2 years", 1},
      {longTime, "%d years", year},
      {std::numeric_limits<long long>::max(), "a long while", 1},
  }};
  const Step* step = &steps.back();
  for (const auto& candidate : steps) {
    if (candidate.below > diffSeconds) {
      step = &candidate;
      break;
    }
  }
  const std::string_view pattern = step->text;
  if (pattern == "now") return std::string(pattern);
  // Put together in place: a listing shows one of these for every row.
  char text[64];
  // `put` checks no bounds; 64 characters are enough because the step limits keep counts to two
  // digits.
  char* out = text;
  const auto put = [&](std::string_view piece) {
    out = std::copy(piece.begin(), piece.end(), out);
  };
  if (const size_t mark = pattern.find("%d"); mark != std::string_view::npos) {
    put(pattern.substr(0, mark));
    out = std::to_chars(out, std::end(text), diffSeconds / step->divideBy).ptr;
    put(pattern.substr(mark + 2));
  } else {
    put(pattern);
  }
  *out++ = ' ';
  put(label);
  return std::string(text, out);
}

std::string humanizeDate(std::string_view text) {
  auto moment = parseTimestamp(text);
  if (!moment) return std::string(text);
  auto since = sdk::ProcessClock().Now().time_since_epoch();
  // Floor, not truncation, keeps the nanosecond part non-negative even for a clock before 1970.
  auto seconds = std::chrono::floor<std::chrono::seconds>(since);
  Moment now{seconds.count(),
             std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count()};
  return RelativeTime(*moment, now);
}

}  // namespace cs::commands
