#include "plugin/i18n/detector.h"

#include <algorithm>
#include <string_view>

#include "sdk/base/environment.h"

namespace cs::i18n {

namespace {

// The locale variable that decides message texts, reduced to
// "language[-territory]" (for example "pt-BR"), or "".
std::string posixLocaleTag() {
  std::string value;
  for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = sdk::Env().Get(name);
    if (!value.empty()) break;
  }
  value = value.substr(0, value.find_first_of(".@"));
  if (value == "C" || value == "POSIX") return "";
  // Anything but letters, digits and separators is not a locale name.
  bool plain = std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
  if (!plain) return "";
  std::replace(value.begin(), value.end(), '_', '-');
  return value;
}

}  // namespace

std::string OSLocaleDetector::DetectLocale() const { return posixLocaleTag(); }

std::string OSLocaleDetector::DetectLanguage() const {
  std::string tag = posixLocaleTag();
  std::string language = tag.substr(0, tag.find('-'));
  for (char& c : language) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return language;
}

}  // namespace cs::i18n
