/*
 * Makes the translator on first need and keeps it, so firstUse_ runs only while none is set.
 */
#include "sdk/i18n/active_translator.h"

namespace sdk::i18n {

const Translator& ActiveTranslator::Get() {
  if (!translator_) translator_ = firstUse_();
  return *translator_;
}

}  // namespace sdk::i18n
