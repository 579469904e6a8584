/*
 * Sets the process clock to one fixed instant and checks the words humanizeDate finds for moments
 * before and after it, then checks that text in any of several unaccepted forms is handed back as
 * it came.
 */
#include "plugin/commands/output/humanize_date.h"

#include <gtest/gtest.h>

#include "sdk/base/clock.h"

namespace cs::commands {
namespace {

// Gives the same time on each call, so the distance to a literal timestamp cannot change during a
// run.
class FixedClock : public sdk::Clock {
 public:
  explicit FixedClock(std::chrono::system_clock::time_point now) : now_(now) {}
  std::chrono::system_clock::time_point Now() const override { return now_; }
  void Sleep(std::chrono::milliseconds) override {}

 private:
  std::chrono::system_clock::time_point now_;
};

TEST(HumanizeDateTest, DescribesTheDistanceFromNow) {
  // 2017-09-25T14:44:18Z
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1506350658));
  FixedClock clock(now);
  sdk::SetProcessClock(&clock);
  // The offset counts: 16:44:18+0200 is the clock's own instant. Units are cut, not rounded up: 36
  // days are "1 month", and a year and three months are "1 year".
  const std::pair<const char*, const char*> cases[] = {
      {"2017-09-25T14:44:18+0000", "now"},
      {"2017-09-25T14:44:17.500+0000", "now"},
      {"2017-09-25T14:44:17+0000", "1 second ago"},
      {"2017-09-25T14:43:30+0000", "48 seconds ago"},
      {"2017-09-25T14:42:18+0000", "2 minutes ago"},
      {"2017-09-25T16:44:18+0200", "now"},
      {"2017-09-25T09:44:18-0500", "now"},
      {"2017-09-25T12:44:18+0000", "2 hours ago"},
      {"2017-09-24T14:44:18+0000", "1 day ago"},
      {"2017-09-22T14:44:18+0000", "3 days ago"},
      {"2017-09-11T14:44:18+0000", "2 weeks ago"},
      {"2017-08-20T14:44:18+0000", "1 month ago"},
      {"2017-03-25T14:44:18+0000", "6 months ago"},
      {"2016-06-25T14:44:18+0000", "1 year ago"},
      {"2015-06-25T14:44:18+0000", "2 years ago"},
      {"2010-06-25T14:44:18+0000", "7 years ago"},
      {"1900-01-01T00:00:00+0000", "a long while ago"},
      {"2017-09-28T14:44:18+0000", "3 days from now"},
      {"9999-12-31T23:59:59+0000", "a long while from now"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(humanizeDate(text), expected) << text;
  }
  // The process clock points at the local `clock`, so it has to be unset before that object is
  // destroyed.
  sdk::SetProcessClock(nullptr);
}

TEST(HumanizeDateTest, TextThatIsNoTimestampComesBackUnchanged) {
  // The offset must be four digits without a colon, and `Z` is not accepted. Impossible dates such
  // as 29 February 2017 fail as well, and so does one trailing blank.
  for (const char* text :
       {"", "yesterday", "2017-09-25", "2017-09-25T14:44:18Z", "2017-09-25T14:44:18+00:00",
        "2017-09-25 14:44:18+0000", "2017-13-01T00:00:00+0000", "2017-02-29T00:00:00+0000",
        "2017-09-25T24:00:00+0000", "2017-09-25T14:44:18+0000 "}) {
    EXPECT_EQ(humanizeDate(text), text);
  }
}

}  // namespace
}  // namespace cs::commands
