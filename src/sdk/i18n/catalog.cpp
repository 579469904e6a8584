#include "sdk/i18n/catalog.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace sdk::i18n {

namespace {

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

Result<Catalog> Catalog::Parse(std::string_view document, std::string locale) {
  auto json = nlohmann::json::parse(document, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return Error("catalog is not valid JSON");
  if (!json.is_array()) return Error("catalog is not a JSON array");
  Catalog catalog;
  catalog.locale_ = std::move(locale);
  catalog.entries_.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    auto& entry = json[i];
    if (!entry.is_object()) return Error(fmt::format("catalog entry {} is not an object", i));
    auto id = entry.find("id");
    auto translation = entry.find("translation");
    if (id == entry.end() || !id->is_string() || translation == entry.end() ||
        !translation->is_string()) {
      return Error(fmt::format("catalog entry {} needs the text members id and translation", i));
    }
    catalog.entries_.insert_or_assign(std::move(id->get_ref<std::string&>()),
                                      std::move(translation->get_ref<std::string&>()));
  }
  return catalog;
}

const std::string* Catalog::Find(std::string_view id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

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
      i = open + 3;
    }
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace sdk::i18n
