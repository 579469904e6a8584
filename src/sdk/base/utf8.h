// UTF-8 decoding and encoding shared by everything that looks at text one
// code point at a time (JSON repair, table widths, case folding, control
// character escaping).
//
// DecodeUTF8 accepts only well-formed sequences: no overlong forms, no
// surrogates (U+D800..U+DFFF), nothing above U+10FFFF, nothing cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sdk {

struct DecodedCodePoint {
  char32_t value = 0;
  std::size_t length = 0;  // bytes of the sequence; 0 when `text[at]` starts none
};

// The code point whose sequence starts at `text[at]` (`at` < size).
DecodedCodePoint DecodeUTF8(std::string_view text, std::size_t at);

// Appends the UTF-8 form of `value` (at most U+10FFFF) to `out`.
void AppendUTF8(char32_t value, std::string& out);

// Whether `text` is valid UTF-8 throughout (DecodeUTF8's rules).
bool IsValidUTF8(std::string_view text);
// `text` with every byte that starts no valid sequence replaced by U+FFFD.
std::string RepairUTF8(std::string_view text);

}  // namespace sdk
