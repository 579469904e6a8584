// The SDK translator: locale matching, process-wide T and the shipped
// catalogs.
#include "sdk/i18n/translate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "sdk/i18n/placeholder_check.h"
#include "sdk/i18n/sdk_assets.h"

namespace sdk::i18n {
namespace {

TEST(SdkTfuncTest, ChoosesTheCatalogForALocaleSetting) {
  struct Case {
    std::vector<std::string> locales;
    const char* chosen;
  } cases[] = {
      {{"fr_FR"}, "fr_FR"},
      {{"en_GB"}, "en_US"},  // through the language en
      {{"pt_PT"}, "pt_BR"},  // through the language pt
      {{""}, "en_US"},
      {{}, "en_US"},
      {{"en_US"}, "en_US"},
      {{"ja_JP"}, "ja_JP"},
      {{"ja_JA"}, "ja_JP"},
      {{"zh_Hant"}, "zh_Hant"},
      {{"zh_Hans"}, "zh_Hans"},
      {{"zh_CN"}, "zh_Hans"},
      {{"zh_SG"}, "zh_Hans"},
      {{"zh_TW"}, "zh_Hant"},
      {{"zh-HK"}, "zh_Hant"},
      {{"zh-Hant-TW"}, "zh_Hant"},
      {{"de_DE.UTF-8"}, "de_DE"},
      {{"ko-kr"}, "ko_KR"},
      {{"it"}, "it_IT"},
      {{"nl_NL"}, "en_US"},
      {{"C"}, "en_US"},
      {{"utf-8"}, "en_US"},
      {{"nl_NL, es_MX"}, "es_ES"},    // every tag of one setting is tried
      {{"", "de_AT"}, "de_DE"},       // an empty setting is skipped
      {{"en_US", "fr_FR"}, "en_US"},  // en_US ends the search at once
  };
  for (const auto& c : cases) {
    // The translator reports the locale of the catalog it picked, not the setting it was given:
    // "nl_NL" has no match and ends at en_US.
    auto translator = Tfunc(c.locales);
    ASSERT_TRUE(translator.ok());
    EXPECT_EQ(translator->Locale(), c.chosen)
        << (c.locales.empty() ? std::string("(none)") : c.locales.front());
  }
}

// Tags come out in lower case with hyphens, and whatever follows a dot is dropped. A comma or
// semicolon separates tags, blanks around them go, and a piece such as "x" that is not a language
// tag is left out.
TEST(SdkTfuncTest, SplitsASettingIntoWellFormedTags) {
  EXPECT_EQ(languageTags("en_US.UTF-8"), (std::vector<std::string>{"en-us"}));
  EXPECT_EQ(languageTags(" fr-CA ; de_DE,x"), (std::vector<std::string>{"fr-ca", "de-de"}));
  EXPECT_EQ(languageTags("zh_Hans_CN"), (std::vector<std::string>{"zh-hans-cn"}));
  EXPECT_TRUE(languageTags("").empty());
  // matchSupported expects the form that languageTags returns. A bare "zh" goes to the simplified
  // catalog, a longer tag falls back to a shorter one, and an unknown language gives an empty
  // string, not English.
  EXPECT_EQ(matchSupported("zh"), "zh-hans");
  EXPECT_EQ(matchSupported("zh-hans-cn"), "zh-hans");
  EXPECT_EQ(matchSupported("en-au"), "en-us");
  EXPECT_EQ(matchSupported("sv-se"), "");
}

// SelectLocale changes state that T shares across the whole process, so the order of these steps
// matters, and the test ends with en_US selected for whatever runs after it.
TEST(SdkTranslateTest, FollowsTheSelectedLocale) {
  ASSERT_TRUE(SelectLocale("").ok());
  EXPECT_EQ(CurrentLocale(), "en_US");
  EXPECT_EQ(T("OK"), "OK");
  EXPECT_EQ(T("Please enter a number between 1 to {{.Count}}.", 3),
            "Please enter a number between 1 to 3.");
  EXPECT_EQ(T("Not in any catalog {{.Name}}", {{"Name", "x"}}), "Not in any catalog {{.Name}}");

  ASSERT_TRUE(SelectLocale("de_DE").ok());
  EXPECT_EQ(CurrentLocale(), "de_DE");
  EXPECT_EQ(T("Please enter a number between 1 to {{.Count}}.", 4),
            "Geben Sie eine Zahl zwischen 1 und 4 ein.");
  // The blank at the end belongs to the id and must survive in the translation, because callers
  // append text to it.
  EXPECT_EQ(T("Invalid token: "), "Ungültiges Token: ");

  ASSERT_TRUE(SelectLocale("en_US").ok());
  EXPECT_EQ(T("FAILED"), "FAILED");
}

TEST(SdkCatalogsTest, EveryLocaleTranslatesTheSameIdsKeepingPlaceholders) {
  auto english = Catalog::Unpack(*SdkAssets().Find("i18n/resources/en_US.all.json"), "en_US");
  ASSERT_TRUE(english.ok());
  EXPECT_EQ(english->Size(), 17u);
  std::set<std::string> ids;
  // English maps each id to itself, which is why the loop below can compare every other catalog
  // with the id instead of looking up the English text.
  english->ForEach([&](std::string_view id, std::string_view text) {
    EXPECT_EQ(id, text);
    ids.emplace(id);
  });
  for (const auto& name : SdkAssets().Names()) {
    auto catalog = Catalog::Unpack(*SdkAssets().Find(name), name);
    ASSERT_TRUE(catalog.ok()) << name;
    std::set<std::string> seen;
    catalog->ForEach([&](std::string_view id_view, std::string_view text_view) {
      std::string id(id_view), text(text_view);
      seen.insert(id);
      EXPECT_FALSE(text.empty()) << name << ": " << id;
      // Both lists must match: a translation may swap {{.Name}} and {{.Count}}, as names are
      // sorted, but turning "%s %d" into "%d %s" fails.
      EXPECT_EQ(i18n_test::Placeholders(text), i18n_test::Placeholders(id)) << name << ": " << id;
      // Line breaks frame these messages on screen; they stay where they are.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(id.begin(), id.end(), '\n'))
          << name << ": " << id;
    });
    // Comparing whole sets catches an id that a catalog lacks as well as one that English does not
    // have.
    EXPECT_EQ(seen, ids) << name;
  }
}

}  // namespace
}  // namespace sdk::i18n
