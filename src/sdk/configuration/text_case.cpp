#include "sdk/configuration/text_case.h"

#include <locale.h>
#include <wctype.h>

#include <optional>

namespace sdk::configuration {

namespace {

// The case tables of the C library's built-in UTF-8 locale; the process's
// own locale is left alone. Without it, only ASCII letters fold.
locale_t caseLocale() {
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t upper(char32_t c) {
  if (locale_t locale = caseLocale())
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

char32_t lower(char32_t c) {
  if (locale_t locale = caseLocale())
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// One representative of the code point's case orbit. The dotted capital I
// and the dotless small i map across scripts only in Turkish and fold to
// themselves.
char32_t fold(char32_t c) {
  if (c == 0x130 || c == 0x131) return c;
  return lower(upper(c));
}

// Decodes one UTF-8 sequence at `text[pos]`, advancing `pos`; an invalid
// byte comes back as a value above the Unicode range so it matches only
// the same byte.
char32_t next(std::string_view text, std::size_t& pos) {
  auto byte = static_cast<unsigned char>(text[pos]);
  int length = byte < 0x80           ? 1
               : (byte >> 5) == 0x6  ? 2
               : (byte >> 4) == 0xE  ? 3
               : (byte >> 3) == 0x1E ? 4
                                     : 0;
  char32_t invalid = 0x110000 + byte;
  if (length == 0 || pos + static_cast<std::size_t>(length) > text.size()) {
    ++pos;
    return invalid;
  }
  char32_t value = length == 1 ? byte : byte & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    auto continuation = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if ((continuation & 0xC0) != 0x80) {
      ++pos;
      return invalid;
    }
    value = (value << 6) | (continuation & 0x3F);
  }
  pos += static_cast<std::size_t>(length);
  return value;
}

void append(std::string& out, char32_t c) {
  if (c >= 0x110000) {
    out += static_cast<char>(c - 0x110000);
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool EqualFold(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = next(a, i);
    char32_t y = next(b, j);
    if (x == y) continue;
    if (x >= 0x110000 || y >= 0x110000 || fold(x) != fold(y)) return false;
  }
  return i == a.size() && j == b.size();
}

std::string ToLower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = next(text, pos);
    append(out, c >= 0x110000 ? c : lower(c));
  }
  return out;
}

}  // namespace sdk::configuration
