/*
 * Turns a JSON message list into a sorted table of text views, and moves that table to and from a
 * compact byte form. Parse and Unpack both build a Catalog whose views point into one shared
 * buffer, and both return it only once its ids are known to be ascending and unique. Find relies
 * on that order for its binary search, and Pack writes it out so that Unpack need not sort. Fill
 * stands apart and works on any text.
 */
#include "sdk/i18n/catalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sdk/json/value_parser.h"

namespace sdk::i18n {

namespace {

constexpr std::string_view kMagic = "cs-catalog 1\n";

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Lowest byte first: 300 is 0x012C and becomes the bytes 2C 01 00 00. The value must fit in 32
// bits, since only four bytes are written.
void putLength(std::string& out, std::size_t n) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xff);
}

// Reads a 32-bit little-endian length at `pos`; false past the end.
bool getLength(std::string_view data, std::size_t& pos, std::size_t& n) {
  // Callers keep pos at or below data.size(), so the subtraction cannot wrap around.
  if (data.size() - pos < 4) return false;
  n = 0;
  for (int i = 0; i < 4; ++i) {
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set all
    // the higher bits of n.
    n |= static_cast<std::size_t>(static_cast<unsigned char>(data[pos + i])) << (8 * i);
  }
  pos += 4;
  return true;
}

// The result is a view into data, not a copy, so it lives only as long as the buffer behind data.
bool getText(std::string_view data, std::size_t& pos, std::string_view& text) {
  std::size_t n = 0;
  if (!getLength(data, pos, n) || data.size() - pos < n) return false;
  text = data.substr(pos, n);
  pos += n;
  return true;
}

}  // namespace

Result<Catalog> Catalog::Parse(std::string_view document, std::string locale) {
  Result<json::Value> parsed = json::ParseValue(document);
  if (!parsed.ok()) return Error("catalog is not valid JSON");
  if (!parsed->IsArray()) return Error("catalog is not a JSON array");
  // Collected first, then copied into one buffer that the views point into.
  std::vector<std::pair<std::string, std::string>> pairs;
  const json::Value::Array& entries = parsed->AsArray();
  pairs.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const json::Value& entry = entries[i];
    const json::Value* id = entry.Find("id");
    const json::Value* translation = entry.Find("translation");
    // Two members with both names found leave no room for a third, so an entry with an extra key
    // is refused.
    if (entry.Size() != 2 || id == nullptr || !id->IsString() || translation == nullptr ||
        !translation->IsString()) {
      return Error(fmt::format(
          "catalog entry {} is not an object with the text members id and translation", i));
    }
    pairs.emplace_back(id->AsString(), translation->AsString());
  }
  std::size_t total = 0;
  for (const auto& [id, text] : pairs) total += id.size() + text.size();
  auto storage = std::make_shared<std::string>();
  storage->reserve(total);
  for (const auto& [id, text] : pairs) *storage += id + text;

  Catalog catalog;
  catalog.locale_ = std::move(locale);
  catalog.entries_.reserve(pairs.size());
  // Views are taken only now that the buffer is complete, because appending could still move its
  // bytes.
  std::string_view all(*storage);
  std::size_t pos = 0;
  for (const auto& [id, text] : pairs) {
    // With the pairs Hi/Salut and No/Non the buffer is "HiSalutNoNon"; the second round starts at
    // pos 7, with its id at 7 and its text at 9.
    catalog.entries_.emplace_back(all.substr(pos, id.size()),
                                  all.substr(pos + id.size(), text.size()));
    pos += id.size() + text.size();
  }
  // Sorting moves the views and leaves the buffer alone. It also brings equal ids together, which
  // the search for neighbours below depends on.
  std::sort(catalog.entries_.begin(), catalog.entries_.end());
  auto repeated =
      std::adjacent_find(catalog.entries_.begin(), catalog.entries_.end(),
                         [](const auto& a, const auto& b) { return a.first == b.first; });
  if (repeated != catalog.entries_.end()) {
    return Error(fmt::format("catalog repeats the id \"{}\"", repeated->first));
  }
  // Only the pointer moves; the string object stays where it is, so the views remain valid. Copies
  // of the catalog share it.
  catalog.storage_ = std::move(storage);
  return catalog;
}

std::string Catalog::Pack() const {
  std::string out(kMagic);
  putLength(out, entries_.size());
  for (const auto& [id, text] : entries_) {
    putLength(out, id.size());
    out += id;
    putLength(out, text.size());
    out += text;
  }
  return out;
}

Result<Catalog> Catalog::Unpack(std::string packed, std::string locale) {
  // The bytes are moved into their final home before any view is taken, since moving a short
  // string later could leave the views dangling.
  auto storage = std::make_shared<const std::string>(std::move(packed));
  std::string_view data(*storage);
  if (data.substr(0, kMagic.size()) != kMagic) return Error("not a packed catalog");
  std::size_t pos = kMagic.size();
  // getLength moves pos past the count before the bound is computed. With 20 bytes left, a count
  // of 3 is refused because 20 / 8 is 2, so reserve is not called with a size the data cannot
  // hold.
  std::size_t count = 0;
  // Every entry takes at least eight bytes, which bounds a damaged count.
  if (!getLength(data, pos, count) || count > (data.size() - pos) / 8) {
    return Error("packed catalog is truncated");
  }
  Catalog catalog;
  catalog.locale_ = std::move(locale);
  catalog.entries_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view id, text;
    if (!getText(data, pos, id) || !getText(data, pos, text)) {
      return Error("packed catalog is truncated");
    }
    catalog.entries_.emplace_back(id, text);
  }
  if (pos != data.size()) return Error("packed catalog has trailing data");
  // Pack writes the ids in ascending order, each once; anything else is
  // not a catalog this program made.
  auto unordered =
      std::adjacent_find(catalog.entries_.begin(), catalog.entries_.end(),
                         [](const auto& a, const auto& b) { return a.first >= b.first; });
  // The comparison uses >=, so two equal neighbouring ids fail as well as a descending pair.
  if (unordered != catalog.entries_.end()) return Error("packed catalog is out of order");
  catalog.storage_ = std::move(storage);
  return catalog;
}

const std::string_view* Catalog::Find(std::string_view id) const {
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), id,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  // lower_bound gives the first id not less than the key, which may be a different, larger one,
  // hence the second test. The returned pointer refers into entries_ and ends with this catalog.
  return it == entries_.end() || it->first != id ? nullptr : &it->second;
}

// Works in one pass, and inserted values are not scanned again, so a value that itself holds
// "{{.Name}}" appears as is. For "Hi {{.Name}}!", open is 3, end stops at 10, the name is the 4
// characters from 6, and i goes on at 12.
std::string Fill(std::string_view text, const Values& values) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find("{{.", i);
    if (open == std::string_view::npos) break;
    std::size_t end = open + 3;
    while (end < text.size() && isNameChar(text[end])) ++end;
    out.append(text.substr(i, open - i));
    if (end > open + 3 && text.substr(end, 2) == "}}") {
      auto it = values.find(std::string(text.substr(open + 3, end - open - 3)));
      out += it != values.end() ? it->second : "<no value>";
      i = end + 2;
    } else {
      // Not a placeholder of ours: keep the braces and go on after them.
      out.append(text.substr(open, 3));
      // Skipping just these three characters lets a placeholder that follows directly still be
      // found: "{{.{{.Name}}" keeps the first "{{." and fills the rest.
      i = open + 3;
    }
  }
  // Copies what follows the last opening, or the whole text when there was none; i is at most
  // text.size(), so substr does not throw.
  out.append(text.substr(i));
  return out;
}

}  // namespace sdk::i18n
