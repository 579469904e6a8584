#include "sdk/trace/url_user_info.h"

namespace sdk::trace {

namespace {

constexpr std::string_view kAuthorityEnd = "/?#\"'<>` \t\r\n";

}  // namespace

std::string RemoveURLUserInfo(std::string_view text) {
  if (text.find('@') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t sep = text.find("://"); sep != std::string_view::npos;
       sep = text.find("://", sep + 3)) {
    const size_t start = sep + 3;
    size_t end = text.find_first_of(kAuthorityEnd, start);
    if (end == std::string_view::npos) end = text.size();
    const size_t at = text.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) continue;
    out.append(text.substr(copied, start - copied));
    copied = start + at + 1;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace sdk::trace
