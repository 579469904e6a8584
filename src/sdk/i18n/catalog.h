// Catalog: the messages of one locale, read from a catalog document.
//
// A catalog document is a UTF-8 JSON array of objects with exactly the two
// text members "id" (the message id, the English source text) and
// "translation" (the text to show). Both may hold "{{.Name}}" placeholders;
// `Fill` replaces them from a map of values.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sdk/base/result.h"

namespace sdk::i18n {

// Placeholder values by name, already in their textual form.
using Values = std::map<std::string, std::string>;

class Catalog {
 public:
  Catalog() = default;

  // Parses a catalog document; `locale` names the language the entries are
  // registered under (for example "fr_FR").
  static Result<Catalog> Parse(std::string_view document, std::string locale);

  const std::string& Locale() const { return locale_; }
  std::size_t Size() const { return entries_.size(); }
  // The translation of `id`, or nullptr when the catalog has no entry.
  const std::string* Find(std::string_view id) const;
  // Every (id, translation) pair, unordered.
  template <typename F>
  void ForEach(F&& visit) const {
    for (const auto& [id, text] : entries_) visit(id, text);
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string locale_;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries_;
};

// Replaces each "{{.Name}}" of `text` (Name: letters, digits, underscores)
// by values[Name]; a name without a value gives "<no value>", as the
// template engine the catalogs were written for does. Anything else between
// braces is kept as written.
std::string Fill(std::string_view text, const Values& values);

}  // namespace sdk::i18n
