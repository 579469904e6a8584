// The one reader of date-and-time stamps:
//   YYYY-MM-DD "T" hh:mm:ss [ fraction ] zone
// with every field in its range (days checked against the month, leap years
// included) and nothing around it; anything else gives nullopt. The
// fraction is a "." (or, in the numeric-zone form, a ",") and at least one
// digit, kept to nanoseconds. The zone is, by form:
//   kRFC3339      "Z" or ("+"|"-") hh ":" mm, hours to 23 (the plug-in's
//                 configuration file, see rfc3339.h);
//   kNumericZone  ("+"|"-") hhmm, minutes to 59 (the service's dates).
// The moment is the UTC seconds since 1970 and the nanoseconds of that
// second, wide enough for every four-digit year.
#pragma once

#include <optional>
#include <string_view>

namespace sdk {

struct Timestamp {
  long long seconds = 0;
  long long nanos = 0;  // 0..999999999
};

enum class TimestampForm { kRFC3339, kNumericZone };

std::optional<Timestamp> ReadTimestamp(std::string_view text, TimestampForm form);

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12), for
// readers of other date forms (the HTTP date of Retry-After).
long long DaysFromCivil(long long year, unsigned month, unsigned day);

}  // namespace sdk
