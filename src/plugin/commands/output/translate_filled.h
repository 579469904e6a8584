// Translation of a command message with its placeholders always filled.
//
// cs::i18n::T leaves an id the catalog lacks unchanged, placeholders and
// all; a few command messages have no catalog entry yet must still show
// their values, so for those the English id is filled here.
#pragma once

#include <string>
#include <string_view>

#include "plugin/i18n/translate.h"
#include "sdk/i18n/catalog.h"

namespace cs::commands {

inline std::string TranslateFilled(std::string_view id, const i18n::Values& values) {
  std::string text = i18n::T(id, values);
  if (text == id) return sdk::i18n::Fill(id, values);
  return text;
}

}  // namespace cs::commands
