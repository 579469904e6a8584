// TranslateFunction: the callable behind a translation function T.
//
//   inline constexpr TranslateFunction T{&MyTranslator};
//   T("No User Messages");
//   T("Cluster {{.Name}} removed", {{"Name", name}});
//   T("{{.Count}} workers", 3);  // the number fills "{{.Count}}"
//
// It asks `active` for the translator in force at each call, so a locale
// chosen after start-up applies to every later message. Being a constant,
// it exists before any static initialiser runs.
#pragma once

#include <string>
#include <string_view>

#include "sdk/i18n/active_translator.h"
#include "sdk/i18n/catalog.h"

namespace sdk::i18n {

class TranslateFunction {
 public:
  using Source = ActiveTranslator& (*)();

  explicit constexpr TranslateFunction(Source active) : active_(active) {}

  // The current locale's text for `id`; an id the catalog lacks comes back
  // unchanged, placeholders unfilled.
  std::string operator()(std::string_view id) const { return active_().Get()(id); }
  // The same with "{{.Name}}" placeholders filled from `values`.
  std::string operator()(std::string_view id, const Values& values) const {
    return active_().Get()(id, values);
  }
  // A number as the first data value is stored under the name "Count".
  std::string operator()(std::string_view id, long long count, const Values& values = {}) const {
    return active_().Get()(id, count, values);
  }

 private:
  Source active_;
};

}  // namespace sdk::i18n
