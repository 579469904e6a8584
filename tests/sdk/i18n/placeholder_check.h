// The placeholders of a message text, for comparing a translation with its
// English text: "{{.Name}}" placeholders as a sorted list (a translation may
// reorder them) and printf verbs ("%s", "%d", "%v", "%q") in their order
// (a translation must not).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace i18n_test {

inline std::pair<std::vector<std::string>, std::vector<std::string>> Placeholders(
    std::string_view text) {
  auto nameChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::vector<std::string> names, verbs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "{{.") == 0) {
      std::size_t end = i + 3;
      while (end < text.size() && nameChar(text[end])) ++end;
      if (end > i + 3 && text.compare(end, 2, "}}") == 0) {
        names.emplace_back(text.substr(i, end + 2 - i));
        i = end + 1;
      }
    } else if (text[i] == '%' && i + 1 < text.size() &&
               std::string_view("sdvq").find(text[i + 1]) != std::string_view::npos) {
      verbs.emplace_back(text.substr(i, 2));
      ++i;
    }
  }
  std::sort(names.begin(), names.end());
  return {names, verbs};
}

}  // namespace i18n_test
