/*
 * Looks up an id in the shared catalog and fills the text found there, with every call form ending
 * in Translate.
 */
#include "sdk/i18n/translator.h"

namespace sdk::i18n {

std::string Translator::operator()(std::string_view id, long long count,
                                   const Values& values) const {
  Values all = values;
  // Set after the copy, so `count` replaces a "Count" the caller put in `values`.
  all["Count"] = std::to_string(count);
  return Translate(id, &all);
}

const std::string& Translator::Locale() const {
  static const std::string none;
  return catalog_ ? catalog_->Locale() : none;
}

std::string Translator::Translate(std::string_view id, const Values* values) const {
  const std::string_view* text = catalog_ ? catalog_->Find(id) : nullptr;
  if (text == nullptr) return std::string(id);
  static const Values kNoValues;
  std::string filled = Fill(*text, values ? *values : kNoValues);
  if (filled.empty()) return std::string(id);
  return filled;
}

}  // namespace sdk::i18n
