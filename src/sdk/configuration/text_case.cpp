#include "sdk/configuration/text_case.h"

#include <locale.h>
#include <wctype.h>

#include <optional>

#include "sdk/base/utf8.h"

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
  const DecodedCodePoint decoded = DecodeUTF8(text, pos);
  if (decoded.length == 0) return 0x110000 + static_cast<unsigned char>(text[pos++]);
  pos += decoded.length;
  return decoded.value;
}

void append(std::string& out, char32_t c) {
  if (c >= 0x110000) {
    out += static_cast<char>(c - 0x110000);
  } else {
    AppendUTF8(c, out);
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
