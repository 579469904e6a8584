// The SDK's translation function T.
//
// A message id is the English source text; T returns the current locale's
// text for it with "{{.Name}}" placeholders filled from `values`. An id the
// catalog does not hold comes back unchanged, placeholders unfilled.
//
// T is English until `SelectLocale` is called, which the plug-in entry does
// with the host's locale setting when a command starts (not for the metadata
// query). A catalog is unpacked on first use only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/base/result.h"
#include "sdk/i18n/active_translator.h"
#include "sdk/i18n/translate_function.h"
#include "sdk/i18n/translator.h"

namespace sdk::i18n {

// The translator T reads (English until SelectLocale).
ActiveTranslator& SdkTranslator();

// `Values`: placeholder values by name, already in their textual form
// (catalog.h).
inline constexpr TranslateFunction T{&SdkTranslator};

// The translator for the first of `locales` that matches an SDK catalog:
// "en_US" or no match gives English; "fr_FR" French; "en_GB" English and
// "pt_PT" pt_BR through their language; zh_CN/zh_SG mean zh_Hans and
// zh_HK/zh_TW zh_Hant. Fails only when an embedded catalog is unreadable
// ("Could not load asset '%s': %s", "Could not load translations '%s': %s").
Result<Translator> Tfunc(const std::vector<std::string>& locales);

// Makes T follow `locale` (the host's locale setting, possibly empty).
Status SelectLocale(std::string_view locale);

// The locale of T's catalog, for example "en_US".
std::string CurrentLocale();

// Internal steps, exposed for tests.
// The lower-case language tags of one locale setting ("en_US.UTF-8" gives
// "en-us"; ill-formed tags such as "utf-8" are dropped).
std::vector<std::string> languageTags(std::string_view locale);
// The supported-catalog key ("fr-fr", "zh-hans", …) a tag selects, or "".
std::string matchSupported(std::string_view tag);

}  // namespace sdk::i18n
