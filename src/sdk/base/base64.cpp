/*
 * Converts between bytes and base64 text by regrouping bits: the encoder cuts three bytes into
 * four six-bit digits, and the decoder gathers digits in a bit buffer and emits a byte once eight
 * bits are there. Both take their alphabet from digitsOf, whose two tables differ only in the last
 * two characters.
 */
#include "sdk/base/base64.h"

namespace sdk {

namespace {

constexpr std::string_view kStandardDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kURLDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string_view digitsOf(Base64Alphabet alphabet) {
  return alphabet == Base64Alphabet::URL ? kURLDigits : kStandardDigits;
}

// The six-bit value of one character, or -1 outside the alphabet.
int valueOf(char c, std::string_view digits) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == digits[62]) return 62;
  if (c == digits[63]) return 63;
  return -1;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes, Base64Alphabet alphabet, Base64Padding padding) {
  const std::string_view digits = digitsOf(alphabet);
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The bytes "Man" make 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
    unsigned value = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += digits[value >> 18 & 0x3F];
    out += digits[value >> 12 & 0x3F];
    out += digits[value >> 6 & 0x3F];
    out += digits[value & 0x3F];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  // Absent bytes count as zero bits. A lone "M" gives 0x4D0000, hence digits 19 and 16, "TQ",
  // followed by "==" when padded.
  unsigned value = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0u);
  out += digits[value >> 18 & 0x3F];
  out += digits[value >> 12 & 0x3F];
  if (rest == 2) out += digits[value >> 6 & 0x3F];
  if (padding == Base64Padding::Padded) out.append(3 - rest, '=');
  return out;
}

std::optional<std::string> DecodeBase64(std::string_view text, Base64Alphabet alphabet,
                                        Base64Padding padding) {
  if (padding == Base64Padding::Padded) {
    if (text.size() % 4 != 0) return std::nullopt;
    // One or two "=" may close the last group; any other "=" is no digit.
    for (int i = 0; i < 2 && !text.empty() && text.back() == '='; ++i) text.remove_suffix(1);
  }
  // A single character left over holds six bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  const std::string_view digits = digitsOf(alphabet);
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value = valueOf(c, digits);
    if (value < 0) return std::nullopt;
    // At most 12 bits are pending here, so the mask drops only bits already written. For "TQ" the
    // buffer reaches 19 << 6 | 16 = 1232 with 12 bits pending; shifting right by 4 gives 77, "M".
    buffer = (buffer << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(buffer >> bits & 0xFF);
    }
  }
  return out;
}

}  // namespace sdk
