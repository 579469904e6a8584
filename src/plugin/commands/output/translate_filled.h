// Translation of a command message with its placeholders always filled.
//
// cs::i18n::T leaves an id the catalog lacks unchanged, placeholders and
// all; a few command messages have no catalog entry yet must still show
// their values, so for those the English id is filled here.
// TranslateStyled does the same with values that carry colour, such as an
// entity name; the message around them is shown as plain text.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/i18n/translate.h"
#include "sdk/i18n/catalog.h"
#include "sdk/terminal/styled_text.h"

namespace cs::commands {

inline std::string TranslateFilled(std::string_view id, const i18n::Values& values) {
  std::string text = i18n::T(id, values);
  if (text == id) return sdk::i18n::Fill(id, values);
  return text;
}

using StyledValues = std::map<std::string, sdk::terminal::StyledText>;

inline sdk::terminal::StyledText TranslateStyled(std::string_view id, const StyledValues& values) {
  // The template engine fills plain text: each value goes in as a slot.
  i18n::Values slots;
  std::vector<sdk::terminal::StyledText> filled;
  filled.reserve(values.size());
  for (const auto& [name, value] : values) {
    slots.emplace(name, sdk::terminal::StyledSlot(filled.size()));
    filled.push_back(value);
  }
  return sdk::terminal::FillSlots(TranslateFilled(id, slots), filled);
}

}  // namespace cs::commands
