/*
 * Picks the embedded message catalog for a locale setting and hands out translators over it. A
 * setting is split into lower-case tags, a tag is matched against keys derived from the asset
 * names, and the chosen asset is unpacked into a catalog that later translators share. The key
 * table and the unpacked catalogs live in function-local statics, filled on demand. SelectLocale
 * puts its result into the single ActiveTranslator that T reads.
 */
#include "sdk/i18n/translate.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "sdk/base/ascii_case.h"
#include "sdk/base/text_parsing.h"
#include "sdk/i18n/active_translator.h"
#include "sdk/i18n/sdk_assets.h"

namespace sdk::i18n {

namespace {

constexpr std::string_view kAssetPrefix = "i18n/resources/";
constexpr std::string_view kAssetSuffix = ".all.json";
constexpr std::string_view kEnglish = "en_US";

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isAlpha(c) || (c >= '0' && c <= '9'); }

// Well-formed in the sense of a language tag: a language subtag of two or
// three letters, then subtags of two to eight letters or digits.
bool wellFormedTag(std::string_view tag) {
  // Checks one subtag per round. "utf-8" fails on its second part, "8", which is shorter than two;
  // an empty part, as in "en-", fails the same way.
  std::size_t start = 0;
  bool first = true;
  while (true) {
    std::size_t end = tag.find('-', start);
    std::string_view part =
        tag.substr(start, end == std::string_view::npos ? tag.npos : end - start);
    if (first) {
      if (part.size() < 2 || part.size() > 3 || !std::all_of(part.begin(), part.end(), isAlpha))
        return false;
    } else if (part.size() < 2 || part.size() > 8 ||
               !std::all_of(part.begin(), part.end(), isAlnum)) {
      return false;
    }
    first = false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// Supported key ("de-de") → asset name, from the embedded catalog names.
const std::map<std::string, std::string>& supportedMap() {
  static const std::map<std::string, std::string> supported = [] {
    std::map<std::string, std::string> keys;
    for (const auto& name : SdkAssets().Names()) {
      std::string_view view(name);
      if (view.substr(0, kAssetPrefix.size()) != kAssetPrefix) continue;
      std::string_view base = view.substr(kAssetPrefix.size());
      if (base.size() > kAssetSuffix.size() &&
          base.substr(base.size() - kAssetSuffix.size()) == kAssetSuffix) {
        base.remove_suffix(kAssetSuffix.size());
      }
      std::string key = AsciiLower(base);
      // Same spelling as languageTags produces, so "zh_Hans" is found under "zh-hans".
      std::replace(key.begin(), key.end(), '_', '-');
      keys.emplace(std::move(key), name);
    }
    return keys;
  }();
  return supported;
}

// Catalogs already unpacked, by asset name.
std::map<std::string, std::shared_ptr<const Catalog>>& loadedCatalogs() {
  static std::map<std::string, std::shared_ptr<const Catalog>> loaded;
  return loaded;
}

Result<Translator> translatorForAsset(const std::string& asset) {
  auto& loaded = loadedCatalogs();
  // Only successes are kept here, so an asset that failed is tried again on the next call.
  if (auto it = loaded.find(asset); it != loaded.end()) return Translator(it->second);
  auto document = SdkAssets().Find(asset);
  if (!document) {
    return Error(fmt::format("Could not load asset '{}': {}", asset, document.error().message));
  }
  // Needs the asset to begin with kAssetPrefix, which holds for names from supportedMap and from
  // english(). "i18n/resources/fr_FR.all.json" leaves "fr_FR".
  std::string locale = asset.substr(kAssetPrefix.size());
  if (locale.size() > kAssetSuffix.size()) locale.resize(locale.size() - kAssetSuffix.size());
  auto catalog = Catalog::Unpack(std::move(document).value(), std::move(locale));
  if (!catalog) {
    return Error(
        fmt::format("Could not load translations '{}': {}", asset, catalog.error().message));
  }
  auto shared = std::make_shared<const Catalog>(std::move(catalog).value());
  loaded.emplace(asset, shared);
  return Translator(std::move(shared));
}

Result<Translator> english() {
  return translatorForAsset(std::string(kAssetPrefix) + std::string(kEnglish) +
                            std::string(kAssetSuffix));
}

}  // namespace

// The translator T uses: English from first use until SelectLocale.
ActiveTranslator& SdkTranslator() {
  static ActiveTranslator translator([] {
    // The English catalog is part of the program; should it ever be
    // unreadable, the ids themselves are English text.
    auto loaded = english();
    return loaded ? std::move(loaded).value() : Translator();
  });
  return translator;
}

// Keeps the order of the text and ignores weights: "fr_CH, fr;q=0.9" splits into four parts, of
// which "q=0" and "9" are ill-formed, leaving "fr-ch" and "fr".
std::vector<std::string> languageTags(std::string_view locale) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  while (start <= locale.size()) {
    std::size_t end = locale.find_first_of(",;.", start);
    const std::string_view part = Trim(
        locale.substr(start, end == std::string_view::npos ? locale.npos : end - start), " \t");
    std::string tag = AsciiLower(part);
    std::replace(tag.begin(), tag.end(), '_', '-');
    if (!tag.empty() && wellFormedTag(tag)) tags.push_back(std::move(tag));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return tags;
}

// Expects the form languageTags gives. Tries the whole tag, then ever shorter prefixes: "pt-pt"
// has no key of its own, so "pt" is tried and finds "pt-br".
std::string matchSupported(std::string_view tag) {
  std::string name(tag);
  // Without this step "zh-tw" would shorten to "zh" and get the zh-hans catalog.
  if (name == "zh-cn" || name == "zh-sg") name = "zh-hans";
  if (name == "zh-hk" || name == "zh-tw") name = "zh-hant";
  std::vector<std::string> prefixes;
  for (std::size_t pos = name.find('-'); pos != std::string::npos; pos = name.find('-', pos + 1)) {
    prefixes.push_back(name.substr(0, pos));
  }
  prefixes.push_back(name);
  // Each entry begins with the one before it, so sorted order is order of length and the reverse
  // walk starts with the longest.
  std::sort(prefixes.begin(), prefixes.end());
  const auto& supported = supportedMap();
  for (auto prefix = prefixes.rbegin(); prefix != prefixes.rend(); ++prefix) {
    // The keys are sorted, so the first one at or after the prefix is the
    // only candidate that can begin with it (zh picks zh-hans).
    auto it = supported.lower_bound(*prefix);
    if (it != supported.end() && it->first.compare(0, prefix->size(), *prefix) == 0) {
      return it->first;
    }
  }
  return "";
}

// Takes the first match in list order. If that catalog fails to load, the error is returned and
// later locales are not tried.
Result<Translator> Tfunc(const std::vector<std::string>& locales) {
  for (const auto& locale : locales) {
    if (locale.empty()) continue;
    // Ends the search, not just this round: {"en_US", "fr_FR"} gives English.
    if (locale == kEnglish) break;
    for (const auto& tag : languageTags(locale)) {
      std::string key = matchSupported(tag);
      if (!key.empty()) return translatorForAsset(supportedMap().at(key));
    }
  }
  return english();
}

Status SelectLocale(std::string_view locale) {
  auto translator = Tfunc({std::string(locale)});
  if (!translator) return translator.error();
  // Reached only with a loaded translator, so a failure leaves the previous locale in force.
  SdkTranslator().Set(std::move(translator).value());
  return Ok();
}

std::string CurrentLocale() { return SdkTranslator().Get().Locale(); }

}  // namespace sdk::i18n
