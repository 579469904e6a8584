// The line naming a failure's cause: every cause the transport can pick is
// in every catalog, and the line is made from the error's words.
#include "plugin/resources/cause_line.h"

#include <gtest/gtest.h>

#include "plugin/i18n/plugin_assets.h"
#include "plugin/i18n/translate.h"
#include "sdk/rest/failure_cause.h"

namespace cs::resources {
namespace {

TEST(CauseLine, EveryCauseIsInEveryCatalog) {
  size_t locales = 0;
  for (const auto& name : i18n::PluginAssets().Names()) {
    std::string locale(name);
    locale = locale.substr(locale.find_last_of("/\\") + 1);
    locale = locale.substr(0, locale.find('.'));
    auto catalog = i18n::loadFromAsset(locale);
    ASSERT_TRUE(catalog.ok()) << locale;
    ++locales;
    for (const auto& id : sdk::rest::CauseMessageIDs()) {
      bool found = false;
      catalog->ForEach([&](std::string_view known, std::string_view) { found |= known == id; });
      EXPECT_TRUE(found) << locale << ": " << id;
    }
  }
  EXPECT_EQ(locales, 11u);
}

TEST(CauseLine, FollowsTheTextWhenTheErrorNamesACause) {
  sdk::Error plain("unable to connect to https://svc.example/v1/clusters");
  EXPECT_EQ(CauseLine(plain), "");
  EXPECT_EQ(WithLine(plain.Text(), CauseLine(plain)), plain.Text());

  sdk::rest::TransportFacts facts;
  facts.host = "svc.example";
  sdk::Error expired = plain;
  expired.cause = sdk::rest::CauseWords(sdk::rest::FailureCause::kCertificateExpired, facts);
  EXPECT_EQ(WithLine(expired.Text(), CauseLine(expired)),
            plain.Text() + "\nThe certificate of svc.example has expired.");

  sdk::rest::HTTPResponse busy;
  EXPECT_EQ(RetryAfterLine(busy), "");
  busy.retryAfterRefused = 90;
  EXPECT_EQ(RetryAfterLine(busy),
            "The service is busy and asked to wait 90 s before another try. Try again after that "
            "time.");
}

}  // namespace
}  // namespace cs::resources
