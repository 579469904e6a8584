#include "sdk/base/text_parsing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "sdk/base/utf8.h"

namespace sdk {
namespace {

TEST(TextParsingTest, IntegersAreTheWholeTextOrNothing) {
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {"42", 42},
      {"+7", 7},
      {"-514", -514},
      {"0", 0},
      {"9223372036854775807", 9223372036854775807LL},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"+-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseInteger(text), value) << text;
  EXPECT_EQ(ParseUnsigned("18446744073709551615"), 18446744073709551615ULL);
  EXPECT_EQ(ParseUnsigned("+1"), std::nullopt);
  EXPECT_EQ(ParseUnsigned("-1"), std::nullopt);
}

TEST(TextParsingTest, FloatsAreTheWholeTextOrNothing) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"1.5", 1.5},         {"+2", 2.0},          {"-0.25", -0.25},      {"1e3", 1000.0},
      {"", std::nullopt},   {"+", std::nullopt},  {"++1", std::nullopt}, {"+-1", std::nullopt},
      {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1,5", std::nullopt}, {"0x1p3", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseFloat(text), value) << text;
}

TEST(TextParsingTest, TrimSpaceRemovesAsciiBlanksAtBothEnds) {
  EXPECT_EQ(TrimSpace(" \t\r\n x y \v\f"), "x y");
  EXPECT_EQ(TrimSpace(" \t "), "");
  EXPECT_EQ(TrimSpace("\xC2\xA0x"), "\xC2\xA0x");  // no-break space is not ASCII
  // Trim and OnlyOf take the blanks a format has.
  EXPECT_EQ(Trim("\t a b \n", " \t"), "a b \n");
  EXPECT_EQ(Trim("   ", " "), "");
  EXPECT_TRUE(OnlyOf("", " "));
  EXPECT_TRUE(OnlyOf(" \r\n", " \t\r\n"));
  EXPECT_FALSE(OnlyOf(" \v", " \t\r\n"));
}

TEST(UTF8Test, OnlyWellFormedSequencesDecode) {
  const std::pair<const char*, DecodedCodePoint> cases[] = {
      {"a", {U'a', 1}},
      {"\xC3\xA9", {U'\u00E9', 2}},
      {"\xE6\x97\xA5", {U'\u65E5', 3}},
      {"\xF0\x9F\x99\x82", {U'\U0001F642', 4}},
      {"\xC0\xAF", {}},          // overlong "/"
      {"\xE0\x82\x9B", {}},      // overlong C1 control
      {"\xED\xA0\x80", {}},      // surrogate
      {"\xF4\x90\x80\x80", {}},  // above U+10FFFF
      {"\xE6\x97", {}},          // cut short
      {"\x80", {}},              // lone continuation
  };
  for (const auto& [text, expected] : cases) {
    const auto decoded = DecodeUTF8(text, 0);
    EXPECT_EQ(decoded.length, expected.length) << text;
    EXPECT_EQ(decoded.value, expected.value) << text;
  }
  for (char32_t value : {U'a', U'\u00E9', U'\u65E5', U'\U0001F642'}) {
    std::string text;
    AppendUTF8(value, text);
    EXPECT_EQ(DecodeUTF8(text, 0).value, value);
    EXPECT_EQ(DecodeUTF8(text, 0).length, text.size());
  }
}

// Validation goes a word or four at a time through ASCII: a bad or a good
// sequence at any place of texts of every length up to a few words, the
// end of the text included, is judged as a byte-by-byte walk judges it.
TEST(UTF8Test, ValidationAgreesWithDecodingAtEveryPlace) {
  const auto walk = [](std::string_view text) {
    for (size_t i = 0; i < text.size();) {
      const size_t length = DecodeUTF8(text, i).length;
      if (length == 0) return false;
      i += length;
    }
    return true;
  };
  for (const char* sequence :
       {"", "\xC3\xA9", "\xF0\x9F\x99\x82", "\xC0\xAF", "\x80", "\xE6\x97"}) {
    for (size_t size = 0; size <= 80; ++size) {
      for (size_t at = 0; at <= size; ++at) {
        std::string text(size, 'a');
        text.insert(at, sequence);
        // In a buffer of its exact size, so a read past the end shows under
        // the address sanitizer.
        const auto exact = std::make_unique<char[]>(text.size());
        std::memcpy(exact.get(), text.data(), text.size());
        const std::string_view view(exact.get(), text.size());
        EXPECT_EQ(IsValidUTF8(view), walk(view)) << size << " " << at;
      }
    }
  }
}

}  // namespace
}  // namespace sdk
