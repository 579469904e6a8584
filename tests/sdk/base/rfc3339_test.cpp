/*
 * Checks writing time points as RFC 3339 text in the local zone and reading such text back.
 * Formatting depends on the process-wide TZ setting, so those tests run inside a helper that
 * switches it and puts it back.
 */
#include "sdk/base/rfc3339.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

namespace sdk {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

// Runs the body with TZ set to `zone`, then restores the previous setting.
template <typename Body>
void withTimeZone(const char* zone, Body body) {
  const char* previous = std::getenv("TZ");
  // The text is copied before setenv, which may invalidate the pointer from getenv. Afterwards the
  // pointer only tells whether TZ was set.
  const std::string saved = previous ? previous : "";
  setenv("TZ", zone, 1);
  tzset();
  body();
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    // An unset TZ is not the same as an empty one, so it must be removed again.
    unsetenv("TZ");
  }
  tzset();
}

TEST(RFC3339, FormatsWholeSecondsWithTheLocalOffset) {
  // The 999 milliseconds show that fractions are dropped, not rounded up to the next second.
  const system_clock::time_point moment{seconds(1'800'000'000) + std::chrono::milliseconds(999)};
  withTimeZone("UTC0", [&] { EXPECT_EQ(FormatRFC3339(moment), "2027-01-15T08:00:00Z"); });
  withTimeZone("CET-1", [&] { EXPECT_EQ(FormatRFC3339(moment), "2027-01-15T09:00:00+01:00"); });
  // POSIX zone strings count west of UTC as positive, so "NST+3:30" is written as -03:30 and 08:00
  // becomes 04:30.
  withTimeZone("NST+3:30", [&] { EXPECT_EQ(FormatRFC3339(moment), "2027-01-15T04:30:00-03:30"); });
}

TEST(RFC3339, ParsesWhatItFormatsInAnyZone) {
  // Whole seconds only, since formatting loses any fraction and the round trip would not match.
  const system_clock::time_point moment{seconds(1'700'000'123)};
  for (const char* zone : {"UTC0", "CET-1", "NST+3:30"}) {
    withTimeZone(zone, [&] {
      const std::string text = FormatRFC3339(moment);
      EXPECT_TRUE(
          std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d))")))
          << text;
      EXPECT_EQ(ParseRFC3339(text), moment) << zone;
    });
  }
}

TEST(RFC3339, ReadsOffsetsAndFractionsAndRefusesEverythingElse) {
  const system_clock::time_point base{seconds(1'800'000'000)};  // 2027-01-15T08:00:00Z
  // An offset is subtracted to reach UTC: 09:30 at +01:30 is 08:00Z. Valid dates outside the
  // clock's range become its max or min, while impossible dates such as 2023-02-29 are refused.
  const std::pair<const char*, std::optional<system_clock::time_point>> cases[] = {
      {"2027-01-15T08:00:00Z", base},
      {"2027-01-15T09:30:00+01:30", base},
      {"2027-01-15T05:00:00-03:00", base},
      {"2027-01-15T08:00:00.25Z", base + std::chrono::milliseconds(250)},
      {"2024-02-29T00:00:00Z", system_clock::time_point(seconds(1'709'164'800))},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2999-12-31T00:00:00Z", system_clock::time_point::max()},
      {"0001-01-01T00:00:00Z", system_clock::time_point::min()},
      {"2027-13-01T00:00:00Z", std::nullopt},
      {"2027-01-15T24:00:00Z", std::nullopt},
      {"2027-01-15T08:60:00Z", std::nullopt},
      {"2027-01-15T08:00:60Z", std::nullopt},
      {"2027-01-15 08:00:00Z", std::nullopt},
      {"2027-01-15T08:00:00", std::nullopt},
      {"2027-01-15T08:00:00+0100", std::nullopt},
      {"2027-01-15T08:00:00.Z", std::nullopt},
      {"2027-01-15T08:00:00Z ", std::nullopt},
      {"2027-1-15T08:00:00Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseRFC3339(text), expected) << text;
}

}  // namespace
}  // namespace sdk
