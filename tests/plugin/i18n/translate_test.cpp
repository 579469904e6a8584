// The plug-in translator: locale choice, operating-system detection, the
// process-wide T and the shipped catalogs.
#include "plugin/i18n/translate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "fakes/scoped_environment.h"
#include "plugin/i18n/plugin_assets.h"
#include "sdk/i18n/placeholder_check.h"
#include "sdk/i18n/translate.h"

namespace cs::i18n {
namespace {

// Stands in for the operating system with two fixed answers, so the locale choice does not depend
// on the machine running the tests. Locale and language are given separately because Init() can
// fall back from one to the other.
class FixedDetector : public Detector {
 public:
  FixedDetector(std::string locale, std::string language)
      : locale_(std::move(locale)), language_(std::move(language)) {}
  std::string DetectLanguage() const override { return language_; }
  std::string DetectLocale() const override { return locale_; }

 private:
  std::string locale_, language_;
};

// A host locale wins over the operating system. Without one, the system locale is tried as a tag
// and then its language: "de-AT" has no catalog, so "de" leads to de_DE, while "nl" has none
// either and ends at en_US. The SDK column ignores the detector, which is why it stays en_US
// whenever the host string is empty.
TEST(PluginLocaleTest, ChoosesTheCatalogsFromHostAndOperatingSystem) {
  struct Case {
    const char* host;
    const char* os_locale;
    const char* os_language;
    const char* plugin;  // catalog the plug-in translator uses
    const char* sdk;     // catalog the SDK uses once the command starts
  } cases[] = {
      {"ja_JP", "ja-JP", "ja", "ja_JP", "ja_JP"},
      {"", "ja-JP", "ja", "ja_JA", "en_US"},
      {"zh_Hant", "en-US", "en", "zh_Hant", "zh_Hant"},
      {"", "zh-HK", "zh", "zh_Hant", "en_US"},
      {"", "zh-TW", "zh", "zh_Hant", "en_US"},
      {"", "zh-CN", "zh", "zh_Hans", "en_US"},
      {"", "zh-Hans-CN", "zh", "zh_Hans", "en_US"},
      {"", "en-US", "en", "en_US", "en_US"},
      {"", "de-DE", "de", "de_DE", "en_US"},
      {"", "de-AT", "de", "de_DE", "en_US"},
      {"", "pt-PT", "pt", "pt_BR", "en_US"},
      {"", "nl-NL", "nl", "en_US", "en_US"},
      {"", "", "", "en_US", "en_US"},
      {"fr_FR", "de-DE", "de", "fr_FR", "fr_FR"},
      {"pt_BR", "", "", "pt_BR", "pt_BR"},
      // A host locale without a plug-in catalog falls back to English;
      // the SDK matches it by language.
      {"es_MX", "de-DE", "de", "en_US", "es_ES"},
      {"en_GB", "", "", "en_US", "en_US"},
  };
  for (const auto& c : cases) {
    FixedDetector detector(c.os_locale, c.os_language);
    auto translator = Init(c.host, detector);
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(translator.ok()) << c.host;
    EXPECT_EQ(translator->Locale(), c.plugin) << c.host << " / " << c.os_locale;
    EXPECT_EQ(CurrentLocale(), c.plugin) << c.host << " / " << c.os_locale;
    // The SDK keeps a current locale of its own, apart from the plug-in's, so it has to be
    // selected separately with the same host string.
    ASSERT_TRUE(sdk::i18n::SelectLocale(c.host).ok());
    EXPECT_EQ(sdk::i18n::CurrentLocale(), c.sdk) << c.host << " / " << c.os_locale;
  }
  // The SDK locale is process-wide state; selecting the empty host locale returns it to en_US for
  // the tests that follow.
  ASSERT_TRUE(sdk::i18n::SelectLocale("").ok());
}

TEST(PluginLocaleTest, ReadsTheHostLocaleThroughTheGivenCallable) {
  FixedDetector detector("de-DE", "de");
  // Counts the calls so that the test can require exactly one read of the host locale per Init().
  int reads = 0;
  auto translator = Init(
      [&] {
        ++reads;
        return std::string("it_IT");
      },
      detector);
  ASSERT_TRUE(translator.ok());
  EXPECT_EQ(translator->Locale(), "it_IT");
  EXPECT_EQ(reads, 1);
  // Calling an empty std::function would throw, so Init() has to treat it as no host locale; the
  // detector's "de-DE" then decides.
  EXPECT_EQ(Init(std::function<std::string()>(), detector)->Locale(), "de_DE");
}

// Tags match regardless of case, but as a whole: "zh-Hans-CN" has one part too many and gives
// nothing here. Such a tag still reaches zh_Hans through its language, since "zh" maps there.
// "ja-JP" takes the same second step and ends at ja_JA.
TEST(PluginLocaleTest, MapsTagsAndLanguagesOntoSupportedLocales) {
  struct Case {
    const char* tag;
    std::optional<std::string> locale;
  } tags[] = {
      {"en-US", "en_US"},           {"EN-us", "en_US"},
      {"ja-JA", "ja_JA"},           {"ja-JP", std::nullopt},
      {"zh-Hans", "zh_Hans"},       {"zh-hant", "zh_Hant"},
      {"zh-CN", "zh_Hans"},         {"zh-SG", "zh_Hans"},
      {"zh-HK", "zh_Hant"},         {"zh-TW", "zh_Hant"},
      {"zh-Hans-CN", std::nullopt}, {"en_US", "en_US"},  // already underscored
      {"en-US-x", std::nullopt},    {"", std::nullopt},
  };
  for (const auto& c : tags) EXPECT_EQ(supportedLocale(c.tag), c.locale) << c.tag;

  // Languages are matched by their complete two-letter code, in either case. A longer code such as
  // "jpn" is not cut down to "ja", and a single letter finds nothing.
  struct Language {
    const char* code;
    std::optional<std::string> locale;
  } languages[] = {
      {"ja", "ja_JA"},       {"zh", "zh_Hans"},   {"pt", "pt_BR"},
      {"en", "en_US"},       {"DE", "de_DE"},     {"nl", std::nullopt},
      {"jpn", std::nullopt}, {"j", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : languages) EXPECT_EQ(defaultLocaleForLang(c.code), c.locale) << c.code;
}

// LC_ALL comes before LC_MESSAGES, which comes before LANG, and an empty variable counts as unset.
// The encoding and modifier are dropped and the underscore becomes a hyphen, so "de_DE.UTF-8"
// reads as "de-DE". "C", "POSIX" and a malformed value like "de/DE" yield empty strings, which
// leaves the choice to the English default.
TEST(OSLocaleDetectorTest, ReadsThePosixLocaleVariablesInOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* locale;
    const char* language;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de-DE", "de"},
      {{{"LANG", "fr_FR.UTF-8@euro"}, {"LC_MESSAGES", "it_IT"}}, "it-IT", "it"},
      {{{"LANG", "fr_FR"}, {"LC_MESSAGES", "it_IT"}, {"LC_ALL", "ja_JP.eucJP"}}, "ja-JP", "ja"},
      {{{"LC_ALL", ""}, {"LANG", "pt_BR"}}, "pt-BR", "pt"},
      {{{"LANG", "zh_TW.Big5"}}, "zh-TW", "zh"},
      {{{"LANG", "C"}}, "", ""},
      {{{"LANG", "POSIX"}}, "", ""},
      {{{"LANG", "C.UTF-8"}}, "", ""},
      {{{"LANG", "de/DE"}}, "", ""},
      {{}, "", ""},
  };
  for (const auto& c : cases) {
    // The environment must be in place before the detector is created and asked.
    fakes::ScopedEnvironment env(c.env);
    OSLocaleDetector detector;
    EXPECT_EQ(detector.DetectLocale(), c.locale) << c.locale;
    EXPECT_EQ(detector.DetectLanguage(), c.language) << c.locale;
  }
  // End to end: a Japanese system without a host locale gets ja_JA.
  fakes::ScopedEnvironment env(std::map<std::string, std::string>{{"LANG", "ja_JP.UTF-8"}});
  EXPECT_EQ(Init("", OSLocaleDetector())->Locale(), "ja_JA");
}

// Init() also sets the catalog behind the process-wide T(), so each group of expectations depends
// on the Init() call before it.
TEST(PluginTranslateTest, TranslatesThroughTheChosenCatalog) {
  FixedDetector english("en-US", "en");
  ASSERT_TRUE(Init("", english).ok());
  // Short-key ids show their English text, not the id.
  EXPECT_EQ(T("No User Messages"), "There are currently no active messages.");
  EXPECT_EQ(T("OPTIONS:"), "PARAMETERS:");
  // The expected text ends in a full stop that the id lacks, which shows that the catalog entry
  // was used and not just the id with its placeholder filled.
  EXPECT_EQ(
      T("The number of cluster worker nodes. Defaults to {{.WorkerNum}}", {{"WorkerNum", "1"}}),
      "The number of cluster worker nodes. Defaults to 1.");
  EXPECT_EQ(T("Hardware type: {{.IsolationTypes}}", {{"IsolationTypes", "dedicated or shared"}}),
            "Hardware type: dedicated or shared.");
  // Ids the catalogs do not hold come back as they are, braces unfilled.
  EXPECT_EQ(T("Unable to get the service key"), "Unable to get the service key");
  EXPECT_EQ(T("Endpoint insecure requires --insecure argument to attempt to connect, endpoint is "
              "{{.Endpoint}}",
              {{"Endpoint", "http://x"}}),
            "Endpoint insecure requires --insecure argument to attempt to connect, endpoint is "
            "{{.Endpoint}}");
  EXPECT_EQ(T("Setting api endpoint to {{.Endpoint}}...", 3, {{"Endpoint", "https://e"}}),
            "Setting the API endpoint to https://e...");

  FixedDetector german("de-DE", "de");
  ASSERT_TRUE(Init("", german).ok());
  // The German wording is left open: differing from both the English text and the id is enough to
  // show that a translation was found.
  EXPECT_NE(T("No User Messages"), "There are currently no active messages.");
  EXPECT_NE(T("No User Messages"), "No User Messages");
  // An id the German catalog lacks shows the id itself, not the English text.
  EXPECT_EQ(T("The service key was not created by bind"),
            "The service key was not created by bind");
  // Puts T() back to English, since the chosen catalog outlives this test.
  ASSERT_TRUE(Init("", english).ok());
}

TEST(PluginAssetsTest, LooksUpCatalogsUnderTheResourcePath) {
  EXPECT_EQ(resourcePath(), "plugin/i18n/resources");
  auto missing = loadFromAsset("xx_XX");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Asset plugin/i18n/resources/xx_XX.all.json not found");
  // The locale is used as given: case matters.
  EXPECT_FALSE(loadFromAsset("fr_fr").ok());
  EXPECT_TRUE(loadFromAsset("fr_FR").ok());
  // Backslashes in an asset name are accepted as path separators.
  EXPECT_TRUE(PluginAssets().Find("plugin\\i18n\\resources\\ja_JA.all.json").ok());
}

// Collects a catalog into a map from id to text. A failed load is reported with EXPECT, as gtest's
// ASSERT macros cannot be used in a function that returns a value, and the caller then gets an
// empty map.
std::map<std::string, std::string> entries(const std::string& locale) {
  auto catalog = loadFromAsset(locale);
  EXPECT_TRUE(catalog.ok()) << locale;
  std::map<std::string, std::string> out;
  if (catalog) {
    catalog->ForEach([&](std::string_view id, std::string_view t) { out[std::string(id)] = t; });
  }
  return out;
}

TEST(PluginCatalogsTest, LocalesTranslateTheEnglishIdsKeepingPlaceholders) {
  // The comparison below sees every kind of placeholder.
  EXPECT_EQ(i18n_test::Placeholders("{{.B}} %s {{.A}} {{ .C }} %d %q 100%"),
            (std::pair<std::vector<std::string>, std::vector<std::string>>{{"{{.A}}", "{{.B}}"},
                                                                           {"%s", "%d", "%q"}}));

  // Every entry of the English file is read, none dropped or merged.
  const auto english = entries("en_US");
  // Counts the ids in the raw source text, independently of the catalog loader. Two entries with
  // the same id would share one map slot and make english.size() smaller than this count. An
  // unreadable file gives zero ids and fails the lower bound.
  std::ifstream file(std::string(CS_SOURCE_DIR) + "/src/plugin/i18n/resources/en_US.all.json");
  const std::string source{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::size_t ids = 0;
  for (auto at = source.find("\"id\":"); at != std::string::npos;
       at = source.find("\"id\":", at + 1))
    ++ids;
  EXPECT_GT(ids, 100u);
  EXPECT_EQ(english.size(), ids);
  std::vector<std::string> names;
  for (const auto& name : PluginAssets().Names()) names.push_back(name);
  // Eleven is the nine locales of the loop below plus en_US and ja_JP.
  EXPECT_EQ(names.size(), 11u);

  const auto japanese = entries("ja_JP");
  // Both Japanese catalogs hold the same entries, so checking ja_JA in the loop covers ja_JP as
  // well.
  EXPECT_EQ(entries("ja_JA"), japanese);

  std::optional<std::set<std::string>> absent;
  for (const char* locale :
       {"de_DE", "es_ES", "fr_FR", "it_IT", "ja_JA", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"}) {
    const auto translated = entries(locale);
    std::set<std::string> lacking;
    for (const auto& [id, text] : english) {
      auto it = translated.find(id);
      if (it == translated.end()) {
        lacking.insert(id);
        continue;
      }
      EXPECT_FALSE(it->second.empty()) << locale << ": " << id;
      EXPECT_EQ(i18n_test::Placeholders(it->second), i18n_test::Placeholders(text))
          << locale << ": " << id;
      // Line breaks are compared too, as a lost one would change the layout of multi-line
      // messages.
      EXPECT_EQ(std::count(it->second.begin(), it->second.end(), '\n'),
                std::count(text.begin(), text.end(), '\n'))
          << locale << ": " << id;
    }
    // The reverse direction: a translation whose id is gone from the English catalog fails here.
    for (const auto& [id, text] : translated)
      EXPECT_TRUE(english.count(id)) << locale << ": " << id;
    EXPECT_EQ(lacking.size(), 9u) << locale;
    // Every translated locale lacks the same recent messages.
    if (!absent) absent = lacking;
    EXPECT_EQ(lacking, *absent) << locale;
  }
}

}  // namespace
}  // namespace cs::i18n
