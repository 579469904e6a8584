// Catalog: the messages of one locale.
//
// The source form is a catalog document: a UTF-8 JSON array of objects with
// exactly the two text members "id" (the message id, the English source
// text) and "translation" (the text to show); both may hold "{{.Name}}"
// placeholders, which `Fill` replaces from a map of values.
//
// The program does not parse JSON at run time: the build (tools/embed) reads
// each document with `Parse`, which also rejects a malformed catalog before
// it can ship, and embeds the `Pack`ed form; `Unpack` reads that form back
// with a single pass over length-prefixed texts, so the first message of a
// command costs a few microseconds instead of a JSON parse.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/base/result.h"

namespace sdk::i18n {

// Placeholder values by name, already in their textual form.
using Values = std::map<std::string, std::string>;

class Catalog {
 public:
  Catalog() = default;

  // Reads a catalog document; `locale` names the language the entries are
  // registered under (for example "fr_FR"). Fails on anything but an array
  // of {"id": text, "translation": text} objects, and on a repeated id.
  static Result<Catalog> Parse(std::string_view document, std::string locale);
  // Reads the packed form made by Pack; fails on damaged data.
  static Result<Catalog> Unpack(std::string packed, std::string locale);
  // The packed form: a magic line, the entry count, then per entry the id
  // and the translation, each as a 32-bit little-endian length and the
  // bytes; entries sorted by id.
  std::string Pack() const;

  const std::string& Locale() const { return locale_; }
  std::size_t Size() const { return entries_.size(); }
  // The translation of `id`, or nullptr when the catalog has no entry.
  const std::string_view* Find(std::string_view id) const;
  // Every (id, translation) pair, in ascending order of id.
  template <typename F>
  void ForEach(F&& visit) const {
    for (const auto& [id, text] : entries_) visit(id, text);
  }

 private:
  std::string locale_;
  // The texts live in `storage_`; the table holds views into it, sorted by
  // id, so a catalog is one buffer plus one array however many entries it
  // has, and a lookup is a binary search.
  std::shared_ptr<const std::string> storage_;
  std::vector<std::pair<std::string_view, std::string_view>> entries_;
};

// Replaces each "{{.Name}}" of `text` (Name: letters, digits, underscores)
// by values[Name]; a name without a value gives "<no value>", as the
// template engine the catalogs were written for does. Anything else between
// braces is kept as written.
std::string Fill(std::string_view text, const Values& values);

}  // namespace sdk::i18n
