#include "plugin/plugin_version_check.h"

#include <gtest/gtest.h>

#include "build_settings.h"
#include "plugin/housekeeping_fixture.h"
#include "plugin/reminder_throttle.h"

namespace cs {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

constexpr const char* kListing =
    R"([{"version":"0.1.380","updated":"2026-09-01T10:00:00Z"},)"
    R"({"version":"0.1.404","updated":"2026-12-01T10:00:00+01:00","notes":"ignored"}])";
constexpr const char* kProdReminder =
    "\nPlugin version 0.1.404 is now available. To update run: "
    "vk plugin update container-service -r Velmora\n\n";

class PluginVersionCheck : public testing_support::HousekeepingTest {
 protected:
  std::string RunCheck(std::map<std::string, std::string> variables = {}) {
    return Run([](auto& context, auto& ui) { CheckPluginVersion(context, ui); },
               std::move(variables));
  }
  size_t Requests() const { return transport_->Requests().size(); }
};

TEST_F(PluginVersionCheck, NewerVersionIsLookedUpCachedAndRemindedOncePerSixHours) {
  transport_->Answer(200, kListing);
  EXPECT_EQ(RunCheck(), kProdReminder);
  ASSERT_EQ(Requests(), 1u);
  const auto& request = transport_->Requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.url, settings::PluginEndpointDefault);
  EXPECT_EQ(request.timeout, std::chrono::milliseconds(3000));
  // The listing is refused once it passes its bound, as it arrives.
  EXPECT_EQ(request.limits.success, kMaxPluginListingBytes);
  // The limit is the lookup's own: later users of the client keep theirs.
  EXPECT_EQ(defaultClient_.Timeout(), std::chrono::milliseconds(0));
  EXPECT_EQ(StoredText(LatestProdVersionValueFlag), "0.1.404");
  EXPECT_TRUE(StoredIsNow(LatestProdVersionCheckedFlag));
  EXPECT_TRUE(StoredIsNow(LatestProdVersionInformedFlag));
  EXPECT_NE(trace_.Text().find("calling plugin list endpoint: " +
                               std::string(settings::PluginEndpointDefault)),
            std::string::npos);
  EXPECT_NE(trace_.Text().find("located cs versions: [{0.1.380 2026-09-01T10:00:00Z} "
                               "{0.1.404 2026-12-01T10:00:00+01:00}]"),
            std::string::npos);
  EXPECT_NE(trace_.Text().find("latest prod version is 0.1.404"), std::string::npos);

  // One second short of six hours: the cache answers and the reminder waits.
  clock_.Advance(hours(6) - seconds(1));
  EXPECT_EQ(RunCheck(), "");
  EXPECT_EQ(Requests(), 1u);
  EXPECT_NE(trace_.Text().find("Last cache check 21599.  Threshold is 21600"), std::string::npos);
  EXPECT_NE(trace_.Text().find("Cache is still valid, returning value: 0.1.404"),
            std::string::npos);

  // Exactly six hours: a new lookup, which makes the reminder due again.
  clock_.Advance(seconds(1));
  EXPECT_EQ(RunCheck(), kProdReminder);
  EXPECT_EQ(Requests(), 2u);
  EXPECT_TRUE(StoredIsNow(LatestProdVersionCheckedFlag));
}

TEST_F(PluginVersionCheck, ListingsThatAreNotNewerOrNotUsable) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string failure;
    std::string cached;  // the stored version afterwards
  };
  const Case cases[] = {
      {"older", 200, R"([{"version":"0.1.404"},{"version":"0.1.380"}])", "", "0.1.380"},
      {"equal", 200, R"([{"version":"0.1.397"}])", "", "0.1.397"},
      {"four parts", 200, R"([{"version":"0.1.404.1"}])", "", "<absent>"},
      {"empty list", 200, "[]", "", "<absent>"},
      {"no version", 200, R"([{"updated":"2026-12-01T10:00:00Z"}])", "", "<absent>"},
      {"bad time", 200, R"([{"version":"0.1.404","updated":"yesterday"}])", "", "<absent>"},
      {"not an array", 200, R"({"version":"0.1.404"})", "", "<absent>"},
      {"not JSON", 200, "<html>", "", "<absent>"},
      {"error status", 503, R"([{"version":"0.1.404"}])", "", "<absent>"},
      {"no connection", 0, "", "connection refused", "<absent>"},
      // Three parts (the last one a number too long to read, so 0): usable
      // but for its length.
      {"version text too long", 200,
       R"([{"version":"0.1.)" + std::string(kMaxVersionTextBytes, '9') + R"("}])", "", "<absent>"},
  };
  for (const auto& c : cases) {
    pluginFile_.reset();
    *transport_ = fakes::CannedTransport();
    transport_->Answer(c.status, c.body, c.failure);
    EXPECT_EQ(RunCheck(), "") << c.name;
    EXPECT_EQ(StoredText(LatestProdVersionValueFlag), c.cached) << c.name;
    const bool cached = c.cached != "<absent>";
    EXPECT_EQ(Stored().contains(LatestProdVersionCheckedFlag), cached) << c.name;
    EXPECT_EQ(StoredText(LatestProdVersionInformedFlag), cached ? "" : "<absent>") << c.name;
    EXPECT_EQ(Stored().contains(LatestProdVersionFailedFlag), !cached) << c.name;
  }
}

TEST_F(PluginVersionCheck, FailedLookupIsNotRetriedForSixHours) {
  transport_->Answer(0, "", "timed out");
  EXPECT_EQ(RunCheck(), "");
  const std::string mark = StoredText(LatestProdVersionFailedFlag);
  EXPECT_EQ(mark, Now() + " " + settings::PluginEndpointDefault);
  clock_.Advance(hours(6) - seconds(1));
  EXPECT_EQ(RunCheck(), "");
  EXPECT_EQ(Requests(), 1u);
  // Another listing URL is not held back by that failure; a mirror's
  // credentials stay out of the mark.
  EXPECT_EQ(RunCheck({{kPluginRepoURLVariable, "https://reader:s3cret@mirror.test/prod"}}), "");
  EXPECT_EQ(Requests(), 2u);
  EXPECT_EQ(StoredText(LatestProdVersionFailedFlag), Now() + " https://mirror.test/prod");
  EXPECT_EQ(RunCheck({{kPluginRepoURLVariable, "https://reader:s3cret@mirror.test/prod"}}), "");
  EXPECT_EQ(Requests(), 2u);

  Store({{LatestProdVersionFailedFlag, mark}});
  *transport_ = fakes::CannedTransport();
  transport_->Answer(200, kListing);
  clock_.Advance(seconds(1));
  EXPECT_EQ(RunCheck(), kProdReminder);
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(StoredText(LatestProdVersionFailedFlag), "");
}

TEST_F(PluginVersionCheck, StageEndpointUsesTheStageRepositoryKeysAndCommand) {
  apiEndpoint_ = std::string("https://") + settings::StagingAPIHost;
  transport_->Answer(200, kListing);
  EXPECT_EQ(RunCheck(),
            "\nPlugin version 0.1.404 is now available. To update run: "
            "vk plugin update container-service -r stage\n\n");
  ASSERT_EQ(Requests(), 1u);
  EXPECT_EQ(transport_->Requests()[0].url, settings::PluginStageEndpoint);
  EXPECT_EQ(StoredText(LatestStageVersionValueFlag), "0.1.404");
  EXPECT_TRUE(StoredIsNow(LatestStageVersionCheckedFlag));
  EXPECT_TRUE(StoredIsNow(LatestStageVersionInformedFlag));
  EXPECT_FALSE(Stored().contains(LatestProdVersionValueFlag));
  EXPECT_NE(trace_.Text().find("latest stage version is 0.1.404"), std::string::npos);
}

TEST_F(PluginVersionCheck, VariablesReplaceTheListingURLsAndCacheEntries) {
  transport_->Answer(200, kListing);
  RunCheck({{kPluginRepoURLVariable, "https://mirror.test/prod"}});
  apiEndpoint_ = std::string("https://") + settings::StagingAPIHost;
  RunCheck({{kPluginStageRepoURLVariable, "https://mirror.test/stage"}});
  ASSERT_EQ(Requests(), 2u);
  EXPECT_EQ(transport_->Requests()[0].url, "https://mirror.test/prod");
  EXPECT_EQ(transport_->Requests()[1].url, "https://mirror.test/stage");

  // A variable named like the cached version, with a fresh lookup time.
  apiEndpoint_ = "https://api.us-south.velmora.example";
  pluginFile_.reset();
  Store({{LatestProdVersionValueFlag, "0.1.398"}, {LatestProdVersionCheckedFlag, Now()}});
  EXPECT_EQ(RunCheck({{LatestProdVersionValueFlag, "0.1.500"}}),
            "\nPlugin version 0.1.500 is now available. To update run: "
            "vk plugin update container-service -r Velmora\n\n");
  EXPECT_EQ(Requests(), 2u);
}

TEST_F(PluginVersionCheck, UnusableCacheIsLookedUpAgain) {
  const std::string tooLong = "0.1." + std::string(kMaxVersionTextBytes, '9');
  const std::pair<const char*, const char*> caches[] = {
      {"0.1.404", "yesterday"}, {"0.1", nullptr}, {"", nullptr}, {tooLong.c_str(), nullptr}};
  for (const auto& [version, checked] : caches) {
    pluginFile_.reset();
    Store({{LatestProdVersionValueFlag, version},
           {LatestProdVersionCheckedFlag, checked ? checked : Now()}});
    const size_t before = Requests();
    transport_->Answer(200, kListing);
    EXPECT_EQ(RunCheck(), kProdReminder) << version;
    EXPECT_EQ(Requests(), before + 1) << version;
  }
}

TEST(PluginVersion, GetVersionNeedsThreePartsAndReadsNonNumbersAsZero) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.1.404", "0.1.404"}, {"10.20.30", "10.20.30"}, {"1.x.3", "1.0.3"}, {"1..3", "1.0.3"},
      {"+1.2.3", "1.2.3"},    {"0.1.404.1", nullptr},   {"0.1", nullptr},   {"", nullptr},
  };
  for (const auto& [text, expected] : cases) {
    const auto version = getVersion(text);
    if (expected) {
      ASSERT_TRUE(version.ok()) << text;
      EXPECT_EQ(version->String(), expected);
    } else {
      ASSERT_FALSE(version.ok()) << text;
      EXPECT_EQ(version.error().Text(), "could not parse version string");
    }
  }
}

class ReminderThrottle : public testing_support::HousekeepingTest {
 protected:
  bool Printed(ReminderKind kind) {
    bool answer = false;
    Run([&](auto& context, auto&) { answer = messagePrintedRecently(context, kind); });
    return answer;
  }
};

TEST_F(ReminderThrottle, EachKindHasItsEntryAndPeriodToTheSecond) {
  const std::tuple<ReminderKind, const char*, seconds> kinds[] = {
      {ReminderKind::ProdVersion, LatestProdVersionInformedFlag, LatestVersionInformThresh},
      {ReminderKind::StageVersion, LatestStageVersionInformedFlag, LatestVersionInformThresh},
      {ReminderKind::UserMessages, UserMessagesLastPrintedAt, UserMessagePrintPeriod},
  };
  for (const auto& [kind, key, period] : kinds) {
    pluginFile_.reset();
    EXPECT_FALSE(Printed(kind)) << key;
    EXPECT_TRUE(StoredIsNow(key));
    const std::string shown = StoredText(key);
    clock_.Advance(period - seconds(1));
    EXPECT_TRUE(Printed(kind)) << key;
    EXPECT_EQ(StoredText(key), shown);
    clock_.Advance(seconds(1));
    EXPECT_FALSE(Printed(kind)) << key;
    EXPECT_TRUE(StoredIsNow(key));
    EXPECT_EQ(Stored().size(), 1u) << key;
  }
  Store({{LatestProdVersionInformedFlag, "not a time"}});
  EXPECT_FALSE(Printed(ReminderKind::ProdVersion));
  EXPECT_TRUE(StoredIsNow(LatestProdVersionInformedFlag));
}

TEST_F(ReminderThrottle, DistancesAreWholeSecondsCutTowardZeroAtAnyRange) {
  clock_.Set(std::chrono::system_clock::time_point(seconds(1'800'000'000)) +
             std::chrono::milliseconds(200));  // 2027-01-15T08:00:00.2Z
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"2027-01-15T07:59:55.5Z", 4},
      {"2027-01-15T08:00:04.9Z", -4},
      {"2027-01-15T09:00:00+01:00", 0},
      {"later", std::nullopt},
      {"", std::nullopt}};
  for (const auto& [stamp, expected] : cases) EXPECT_EQ(secondsSince(stamp), expected) << stamp;
  // Times beyond the clock's range read as its last or first moment; the
  // distance to them must not wrap around.
  EXPECT_LT(secondsSince("2999-12-31T00:00:00Z").value(), -7'000'000'000);
  EXPECT_GT(secondsSince("0001-01-01T00:00:00Z").value(), 10'000'000'000);
}

}  // namespace
}  // namespace cs
