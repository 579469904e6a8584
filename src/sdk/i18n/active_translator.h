// ActiveTranslator: the translator behind a T function.
//
// It is either chosen (Set), or made by `firstUse` the first time Get is
// called without one, so that a program that never asks for a locale pays
// for no catalog until it translates. Not guarded against concurrent use.
#pragma once

#include <functional>
#include <optional>

#include "sdk/i18n/translator.h"

namespace sdk::i18n {

class ActiveTranslator {
 public:
  explicit ActiveTranslator(std::function<Translator()> firstUse)
      : firstUse_(std::move(firstUse)) {}

  const Translator& Get();
  void Set(Translator translator) { translator_ = std::move(translator); }

 private:
  std::function<Translator()> firstUse_;
  std::optional<Translator> translator_;
};

}  // namespace sdk::i18n
