/*
 * Checks reading timestamps in two forms into seconds since 1970 and a separate count of
 * nanoseconds. Each form refuses the other's way of writing the zone.
 */
#include "sdk/base/timestamp.h"

#include <gtest/gtest.h>

namespace sdk {
namespace {

TEST(TimestampTest, EachFormTakesItsOwnZoneAndFraction) {
  constexpr auto rfc = TimestampForm::kRFC3339;
  constexpr auto numeric = TimestampForm::kNumericZone;
  struct Case {
    const char* text;
    TimestampForm form;
    std::optional<long long> seconds;
  };
  for (const Case& c : {
           // A zone behind UTC adds time: midnight at -0130 is 01:30 UTC, or 5400 seconds. A
           // fraction leaves the seconds unchanged, and offset hours of 24 or minutes of 60 are
           // refused.
           Case{"1970-01-01T00:00:00Z", rfc, 0},
           Case{"1970-01-01T01:00:00+01:00", rfc, 0},
           Case{"1970-01-01T00:00:00-0130", numeric, 5400},
           Case{"2024-02-29T12:00:00.5Z", rfc, 1709208000},
           Case{"2024-02-29T12:00:00,5+0000", numeric, 1709208000},
           Case{"1970-01-01T00:00:00+0000", rfc, std::nullopt},
           Case{"1970-01-01T00:00:00Z", numeric, std::nullopt},
           Case{"1970-01-01T00:00:00,5Z", rfc, std::nullopt},
           Case{"1970-01-01T00:00:00+24:00", rfc, std::nullopt},
           Case{"1970-01-01T00:00:00+0060", numeric, std::nullopt},
           Case{"2023-02-29T00:00:00Z", rfc, std::nullopt},
           Case{"1970-01-01T00:00:00.Z", rfc, std::nullopt},
           Case{"1970-01-01T00:00:00Z ", rfc, std::nullopt},
       }) {
    const auto stamp = ReadTimestamp(c.text, c.form);
    // Stops on a mismatch, so the expected value is there whenever a stamp is compared below.
    ASSERT_EQ(stamp.has_value(), c.seconds.has_value()) << c.text;
    if (stamp) {
      EXPECT_EQ(stamp->seconds, *c.seconds) << c.text;
    }
  }
  EXPECT_EQ(ReadTimestamp("2024-02-29T12:00:00.123456789Z", rfc)->nanos, 123456789);
}

}  // namespace
}  // namespace sdk
