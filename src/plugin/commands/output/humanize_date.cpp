#include "plugin/commands/output/humanize_date.h"

#include <array>
#include <cstdint>
#include <limits>

#include "sdk/base/clock.h"

namespace cs::commands {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool isLeap(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned daysInMonth(long long year, unsigned month) {
  static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Reads exactly `count` digits at `pos`.
bool digits(std::string_view text, size_t& pos, size_t count, int& out) {
  if (pos + count > text.size()) return false;
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  out = value;
  return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<Moment> parseTimestamp(std::string_view text) {
  size_t pos = 0;
  int year, month, day, hour, minute, second, offsetHours, offsetMinutes;
  if (!digits(text, pos, 4, year) || !expect(text, pos, '-') || !digits(text, pos, 2, month) ||
      !expect(text, pos, '-') || !digits(text, pos, 2, day) || !expect(text, pos, 'T') ||
      !digits(text, pos, 2, hour) || !expect(text, pos, ':') || !digits(text, pos, 2, minute) ||
      !expect(text, pos, ':') || !digits(text, pos, 2, second)) {
    return std::nullopt;
  }
  long long nanos = 0;
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    ++pos;
    size_t start = pos;
    long long scale = 100000000;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      nanos += (text[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start) return std::nullopt;
  }
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
  const int sign = text[pos] == '-' ? -1 : 1;
  ++pos;
  if (!digits(text, pos, 2, offsetHours) || !digits(text, pos, 2, offsetMinutes) ||
      pos != text.size()) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > daysInMonth(year, month) ||
      hour > 23 || minute > 59 || second > 59 || offsetMinutes > 59) {
    return std::nullopt;
  }
  long long seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL +
                      second - sign * (offsetHours * 3600LL + offsetMinutes * 60LL);
  return Moment{seconds, nanos};
}

std::string RelativeTime(Moment then, Moment now) {
  std::string label = "ago";
  Moment from = then, to = now;
  if (then.seconds > now.seconds || (then.seconds == now.seconds && then.nanos > now.nanos)) {
    label = "from now";
    std::swap(from, to);
  }
  // The distance as whole seconds plus a nanosecond remainder; every step
  // boundary is a whole number of seconds.
  long long diffSeconds = to.seconds - from.seconds;
  long long diffNanos = to.nanos - from.nanos;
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
  std::string text = step->text;
  if (text == "now") return text;
  if (auto mark = text.find("%d"); mark != std::string::npos) {
    text.replace(mark, 2, std::to_string(diffSeconds / step->divideBy));
  }
  return text + " " + label;
}

std::string humanizeDate(std::string_view text) {
  auto moment = parseTimestamp(text);
  if (!moment) return std::string(text);
  auto since = sdk::ProcessClock().Now().time_since_epoch();
  auto seconds = std::chrono::floor<std::chrono::seconds>(since);
  Moment now{seconds.count(),
             std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count()};
  return RelativeTime(*moment, now);
}

}  // namespace cs::commands
