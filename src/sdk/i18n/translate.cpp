// Placeholder translator: English ids, placeholders filled. The catalog
// machinery replaces this file.
#include "sdk/i18n/translate.h"

#include <string>

namespace sdk::i18n {

namespace {
std::string fill(std::string_view text, const Values& values) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find("{{.", i);
    if (open == std::string_view::npos) break;
    size_t close = text.find("}}", open);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string name(text.substr(open + 3, close - open - 3));
    auto it = values.find(name);
    out += it != values.end() ? it->second : "<no value>";
    i = close + 2;
  }
  out.append(text.substr(i));
  return out.empty() ? std::string(text) : out;
}
}  // namespace

std::string T(std::string_view id) { return fill(id, {}); }
std::string T(std::string_view id, const Values& values) { return fill(id, values); }
std::string T(std::string_view id, long long count, const Values& values) {
  Values all = values;
  all["Count"] = std::to_string(count);
  return fill(id, all);
}

}  // namespace sdk::i18n
