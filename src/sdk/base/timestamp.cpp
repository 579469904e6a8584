/*
 * Reads a stamp from left to right with one shared position that the helpers move past what they
 * accept, and gives up at the first mismatch. The date and time ranges are checked once the whole
 * text has been read, and before the calendar arithmetic, which relies on a valid month. The
 * result is the day count times 86400, plus the time of day, minus the zone offset.
 */
#include "sdk/base/timestamp.h"

namespace sdk {

namespace {

// A century year is a leap year only when 400 divides it: 2000 is one, 1900 is not.
bool isLeap(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, since it indexes the table; ReadTimestamp checks that first.
unsigned daysInMonth(long long year, unsigned month) {
  static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Reads exactly `width` decimal digits at `pos` and moves past them.
std::optional<int> digits(std::string_view text, size_t& pos, size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < width; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  pos += width;
  return value;
}

bool expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// The zone's offset east of UTC in seconds, read at `pos`.
std::optional<long long> zoneOffset(std::string_view text, size_t& pos, TimestampForm form) {
  if (pos >= text.size()) return std::nullopt;
  if (form == TimestampForm::kRFC3339 && text[pos] == 'Z') {
    ++pos;
    return 0;
  }
  if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
  const int sign = text[pos] == '-' ? -1 : 1;
  ++pos;
  const auto hours = digits(text, pos, 2);
  if (!hours) return std::nullopt;
  if (form == TimestampForm::kRFC3339 && (!expect(text, pos, ':') || *hours > 23)) {
    return std::nullopt;
  }
  const auto minutes = digits(text, pos, 2);
  if (!minutes || *minutes > 59) return std::nullopt;
  // The sign covers hours and minutes together: "-0530" gives -(5 * 3600 + 30 * 60) = -19800.
  return sign * (*hours * 3600LL + *minutes * 60LL);
}

}  // namespace

// Counts in years that begin on 1 March, so that a leap day is the last day of its year and shifts
// no later month.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are moved down first: -1 must fall in era
  // -1, not 0, to keep `yoe` within 0..399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March becomes month 0 and February month 11; 1 January is day (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369 and doe 135080, so
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

std::optional<Timestamp> ReadTimestamp(std::string_view text, TimestampForm form) {
  size_t pos = 0;
  const auto year = digits(text, pos, 4);
  if (!year || !expect(text, pos, '-')) return std::nullopt;
  const auto month = digits(text, pos, 2);
  if (!month || !expect(text, pos, '-')) return std::nullopt;
  const auto day = digits(text, pos, 2);
  if (!day || !expect(text, pos, 'T')) return std::nullopt;
  const auto hour = digits(text, pos, 2);
  if (!hour || !expect(text, pos, ':')) return std::nullopt;
  const auto minute = digits(text, pos, 2);
  if (!minute || !expect(text, pos, ':')) return std::nullopt;
  const auto second = digits(text, pos, 2);
  if (!second) return std::nullopt;

  long long nanos = 0;
  if (pos < text.size() &&
      (text[pos] == '.' || (form == TimestampForm::kNumericZone && text[pos] == ','))) {
    ++pos;
    const size_t start = pos;
    // The first digit counts tenths of a second, so ".5" gives 500000000. After nine digits the
    // scale is 0, and further digits are read but add nothing.
    long long scale = 100'000'000;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      nanos += (text[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start) return std::nullopt;
  }
  const auto offset = zoneOffset(text, pos, form);
  if (!offset || pos != text.size()) return std::nullopt;
  // The month is tested before daysInMonth uses it. A second of 60 is refused.
  if (*month < 1 || *month > 12 || *day < 1 ||
      static_cast<unsigned>(*day) > daysInMonth(*year, static_cast<unsigned>(*month)) ||
      *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  // East of UTC is ahead of it, so the offset is subtracted: 12:00 at +02:00 is 10:00 UTC.
  const long long seconds =
      DaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) * 86400 +
      *hour * 3600LL + *minute * 60LL + *second - *offset;
  return Timestamp{seconds, nanos};
}

}  // namespace sdk
