/*
 * Decodes, encodes, checks and repairs UTF-8. Validation and repair both walk the text with
 * DecodeUTF8 and take a length of 0 as the sign of a bad byte, so the rules for a well-formed
 * sequence live in that one function.
 */
#include "sdk/base/utf8.h"

#include <cstdint>
#include <cstring>

#include "sdk/base/ascii_run.h"

namespace sdk {

DecodedCodePoint DecodeUTF8(std::string_view text, std::size_t at) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative
  // numbers.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte leads begin at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return {};
  }
  // Must come before the reads of the following bytes, which do no bounds check.
  if (at + length > text.size()) return {};
  if (byte(at + 1) < low || byte(at + 1) > high) return {};
  for (std::size_t k = 1; k < length; ++k) {
    if (k > 1 && (byte(at + k) < 0x80 || byte(at + k) > 0xBF)) return {};
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (byte(at + k) & 0x3F);
  }
  return {value, length};
}

void AppendUTF8(char32_t value, std::string& out) {
  // The limits are what fits in one, two and three bytes: 7, 11 and 16 bits of value.
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

bool IsValidUTF8(std::string_view text) {
  // Bodies are mostly ASCII: its runs are passed word by word.
  for (std::size_t i = AsciiRun(text); i < text.size(); i += AsciiRun(text.substr(i))) {
    const std::size_t length = DecodeUTF8(text, i).length;
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string RepairUTF8(std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = DecodeUTF8(text, i).length;
    if (length == 0) {
      out += kReplacement;
      // Moves on by one byte only, so that a valid sequence right after a bad byte is kept. E2 82
      // followed by "A" becomes two replacements and "A".
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace sdk
