/*
 * Checks Base64 in both directions for two alphabets, with and without padding. Known texts fix
 * the exact digits, a round trip covers every byte value, and a list of malformed texts shows that
 * decoding is strict. Refusal is std::nullopt, which stays distinct from the empty value that an
 * empty text decodes to.
 */
#include "sdk/base/base64.h"

#include <gtest/gtest.h>

namespace sdk {
namespace {

constexpr auto kStandard = Base64Alphabet::Standard;
constexpr auto kURL = Base64Alphabet::URL;
constexpr auto kPadded = Base64Padding::Padded;
constexpr auto kUnpadded = Base64Padding::Unpadded;

TEST(Base64Test, EncodesAndDecodesKnownTexts) {
  struct Case {
    std::string bytes;
    Base64Alphabet alphabet;
    std::string padded, unpadded;
  };
  // "f" is 01100110: the first six bits are 25, "Z", and the last two, filled with zeros, are 32,
  // "g". Padding then completes the group of four as "Zg==".
  const Case cases[] = {
      {"", kStandard, "", ""},
      {"f", kStandard, "Zg==", "Zg"},
      {"fo", kStandard, "Zm8=", "Zm8"},
      {"foo", kStandard, "Zm9v", "Zm9v"},
      {"foob", kStandard, "Zm9vYg==", "Zm9vYg"},
      {"fooba", kStandard, "Zm9vYmE=", "Zm9vYmE"},
      {"foobar", kStandard, "Zm9vYmFy", "Zm9vYmFy"},
      {"client:secret", kStandard, "Y2omKI43ZpFnQ3UtnX==", "Y2fgCQ79CuJtR6KfeX"},
      // The two alphabets differ only in the last two digits.
      {"\xfb\xff", kStandard, "+/8=", "+/8"},
      {"\xfb\xff", kURL, "-_8=", "-_8"},
      {std::string("\0\0\0\xff", 4), kURL, "AAAA_w==", "AAAA_w"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeBase64(c.bytes, c.alphabet, kPadded), c.padded);
    EXPECT_EQ(EncodeBase64(c.bytes, c.alphabet, kUnpadded), c.unpadded);
    EXPECT_EQ(DecodeBase64(c.padded, c.alphabet, kPadded), c.bytes) << c.padded;
    EXPECT_EQ(DecodeBase64(c.unpadded, c.alphabet, kUnpadded), c.bytes) << c.unpadded;
  }
}

// The lengths leave different last groups: 254 bytes end with two over, 255 fill whole groups of
// three, and 256 end with one over.
TEST(Base64Test, EveryByteRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  for (auto alphabet : {kStandard, kURL})
    for (auto padding : {kPadded, kUnpadded})
      for (std::size_t length : {254u, 255u, 256u}) {
        std::string part = bytes.substr(0, length);
        EXPECT_EQ(DecodeBase64(EncodeBase64(part, alphabet, padding), alphabet, padding), part);
      }
}

// Alphabet and padding must match exactly, and line breaks or spaces are not skipped. A lone last
// digit, as in "Zm9vY", carries six bits, too few for a byte.
TEST(Base64Test, DecodingRefusesWhatNoEncoderWrites) {
  struct Case {
    std::string text;
    Base64Alphabet alphabet;
    Base64Padding padding;
  };
  const Case cases[] = {
      // Padded: whole groups, "=" only at the end of the last one.
      {"Zm9", kStandard, kPadded},
      {"Zg=", kStandard, kPadded},
      {"Z===", kStandard, kPadded},
      {"====", kStandard, kPadded},
      {"Zg==Zm9v", kStandard, kPadded},
      {"Zm=v", kStandard, kPadded},
      {"Zm9vYg==\n", kStandard, kPadded},
      // Unpadded: no "=", never a lone digit in the last group.
      {"Zg==", kStandard, kUnpadded},
      {"Zm9vY", kStandard, kUnpadded},
      {"Z", kURL, kUnpadded},
      // Each alphabet refuses the other's last two digits.
      {"+/8=", kURL, kPadded},
      {"-_8=", kStandard, kPadded},
      {"-_8", kStandard, kUnpadded},
      {"Zm9v YmFy", kStandard, kPadded},
      {"Zm9v\rYmFy", kURL, kUnpadded},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeBase64(c.text, c.alphabet, c.padding), std::nullopt) << c.text;
}

}  // namespace
}  // namespace sdk
