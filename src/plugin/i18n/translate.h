// The plug-in's translation function T.
//
// A message id is the English source text; T returns the current locale's
// text for it with "{{.Name}}" placeholders filled from `values`. An id the
// catalog does not hold comes back unchanged, placeholders unfilled.
//
// The locale is chosen once, by `Init`, before the command table is built:
// the host's locale setting when there is one, else the operating system's
// locale mapped onto SUPPORTED_LOCALES, else its language, else English.
// When T is used before anyone called Init, it initialises itself from the
// operating system alone (no host locale).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/i18n/detector.h"
#include "sdk/base/result.h"
#include "sdk/i18n/active_translator.h"
#include "sdk/i18n/catalog.h"
#include "sdk/i18n/translate_function.h"
#include "sdk/i18n/translator.h"

namespace cs::i18n {

// Placeholder values by name, already in their textual form.
using Values = std::map<std::string, std::string>;
static_assert(std::is_same_v<Values, sdk::i18n::Values>);

// The translator T reads (see Init).
sdk::i18n::ActiveTranslator& PluginTranslator();

inline constexpr sdk::i18n::TranslateFunction T{&PluginTranslator};

// The locales matched against the operating system's locale, in this order.
inline constexpr std::array<std::string_view, 10> SUPPORTED_LOCALES = {
    "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JA", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

// Chooses the locale, loads its catalog and makes T use it. `hostLocale`
// is the host configuration's locale setting (read through a reader that
// ignores errors; "" when unset). A locale without a plug-in catalog falls
// back to English. Fails only when an embedded catalog is unreadable.
sdk::Result<sdk::i18n::Translator> Init(std::string_view hostLocale, const Detector& detector);
// The same with the host locale read by `hostLocale` at the time of the call.
sdk::Result<sdk::i18n::Translator> Init(const std::function<std::string()>& hostLocale,
                                        const Detector& detector);

// The locale of T's catalog, for example "en_US".
std::string CurrentLocale();

// Internal steps, exposed for tests.
// The locale Init picks: the host locale unchanged, else supportedLocale of
// the detected tag, else defaultLocaleForLang of the detected language, else
// "en_US".
std::string chooseLocale(std::string_view hostLocale, const Detector& detector);
// "zh-TW" → "zh_Hant", "en-US" → "en_US"; nothing for a locale not supported.
std::optional<std::string> supportedLocale(std::string_view tag);
// "ja" → "ja_JA", "pt" → "pt_BR"; nothing unless a two-letter code matches.
std::optional<std::string> defaultLocaleForLang(std::string_view language);
// The catalog folder: "plugin", "i18n", "resources" joined with the
// platform's path separator.
std::string resourcePath();
// The catalog of `locale` (name used as given, case included).
sdk::Result<sdk::i18n::Catalog> loadFromAsset(std::string_view locale);
// The translator of `locale`; English when no catalog has that name.
sdk::Result<sdk::i18n::Translator> initWithLocale(std::string_view locale);

}  // namespace cs::i18n
