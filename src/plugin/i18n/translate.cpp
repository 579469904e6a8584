/*
 * Picks the plug-in's locale, loads the matching embedded catalog and hands it to the translator
 * that T reads. Init runs the chain: chooseLocale settles on a name, initWithLocale swaps in
 * English when no asset has that name, loadFromAsset unpacks the catalog, and only a success is
 * stored in the shared PluginTranslator. Until Init has stored one, PluginTranslator relies on the
 * same chain with no host locale.
 */
#include "plugin/i18n/translate.h"

#include <fmt/format.h>

#include <filesystem>
#include <memory>

#include "plugin/i18n/plugin_assets.h"
#include "sdk/base/ascii_case.h"
#include "sdk/i18n/active_translator.h"

namespace cs::i18n {

namespace {

constexpr std::string_view kEnglish = "en_US";

}  // namespace

// The translator T uses: until Init, the operating system's locale (no host
// locale) from first use.
sdk::i18n::ActiveTranslator& PluginTranslator() {
  static sdk::i18n::ActiveTranslator translator([] {
    auto chosen = initWithLocale(chooseLocale(std::string_view(), OSLocaleDetector()));
    // An unreadable catalog leaves the ids, which are the English texts.
    return chosen ? std::move(chosen).value() : sdk::i18n::Translator();
  });
  return translator;
}

std::optional<std::string> supportedLocale(std::string_view tag) {
  std::string locale(tag);
  if (auto dash = locale.find('-'); dash != std::string::npos) locale[dash] = '_';
  locale = sdk::AsciiLower(locale);
  // Both sides are lowered for the comparison, but the table's own spelling is returned, since
  // asset names are looked up with case included: "EN-us" gives "en_US".
  for (auto supported : SUPPORTED_LOCALES) {
    if (sdk::AsciiLower(supported) == locale) return std::string(supported);
  }
  // The list names Chinese by script, not by territory, so these tags need a mapping of their own:
  // "zh-SG" gives "zh_Hans", "zh-HK" gives "zh_Hant".
  if (locale == "zh_cn" || locale == "zh_sg") return "zh_Hans";
  if (locale == "zh_hk" || locale == "zh_tw") return "zh_Hant";
  return std::nullopt;
}

std::optional<std::string> defaultLocaleForLang(std::string_view language) {
  std::string code = sdk::AsciiLower(language);
  if (code.size() != 2) return std::nullopt;
  for (auto supported : SUPPORTED_LOCALES) {
    // The first entry with the language wins, so plain "zh" gives "zh_Hans", which
    // SUPPORTED_LOCALES lists before "zh_Hant".
    if (sdk::AsciiLower(supported.substr(0, 2)) == code) return std::string(supported);
  }
  return std::nullopt;
}

std::string chooseLocale(std::string_view hostLocale, const Detector& detector) {
  // A host locale is not checked against SUPPORTED_LOCALES here; initWithLocale replaces a name
  // that has no catalog.
  if (!hostLocale.empty()) return std::string(hostLocale);
  if (auto locale = supportedLocale(detector.DetectLocale())) return *locale;
  if (auto locale = defaultLocaleForLang(detector.DetectLanguage())) return *locale;
  return std::string(kEnglish);
}

std::string resourcePath() {
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  return fmt::format("plugin{0}i18n{0}resources", separator);
}

namespace {

std::string assetName(std::string_view locale) {
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  return fmt::format("{}{}{}.all.json", resourcePath(), separator, locale);
}

}  // namespace

sdk::Result<sdk::i18n::Catalog> loadFromAsset(std::string_view locale) {
  std::string asset = assetName(locale);
  auto document = PluginAssets().Find(asset);
  if (!document) return document.error();
  auto catalog = sdk::i18n::Catalog::Unpack(std::move(document).value(), std::string(locale));
  if (!catalog) return sdk::Error(fmt::format("{}: {}", asset, catalog.error().message));
  return catalog;
}

sdk::Result<sdk::i18n::Translator> initWithLocale(std::string_view locale) {
  // A host locale that names no plug-in catalog (say "nl_NL") gets English.
  if (!PluginAssets().Contains(assetName(locale))) locale = kEnglish;
  auto catalog = loadFromAsset(locale);
  if (!catalog) return catalog.error();
  return sdk::i18n::Translator(
      std::make_shared<const sdk::i18n::Catalog>(std::move(catalog).value()));
}

sdk::Result<sdk::i18n::Translator> Init(std::string_view hostLocale, const Detector& detector) {
  auto translator = initWithLocale(chooseLocale(hostLocale, detector));
  // On failure T keeps the translator it had, and the caller gets the error.
  if (translator) PluginTranslator().Set(*translator);
  return translator;
}

sdk::Result<sdk::i18n::Translator> Init(const std::function<std::string()>& hostLocale,
                                        const Detector& detector) {
  std::string locale = hostLocale ? hostLocale() : std::string();
  return Init(std::string_view(locale), detector);
}

std::string CurrentLocale() { return PluginTranslator().Get().Locale(); }

}  // namespace cs::i18n
