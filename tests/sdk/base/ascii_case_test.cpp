#include "sdk/base/ascii_case.h"

#include <gtest/gtest.h>

namespace sdk {
namespace {

TEST(AsciiCaseTest, OnlyAsciiLettersFold) {
  struct Case {
    std::string_view text, expected;
  };
  const Case cases[] = {
      {"", ""},
      {"en_US.UTF-8", "en_us.utf-8"},
      {"zh-Hant", "zh-hant"},
      {"AZaz09@[`{", "azaz09@[`{"},
      // Bytes of other scripts stay as they are ("ÄÖ" in UTF-8).
      {"\xc3\x84\xc3\x96X", "\xc3\x84\xc3\x96x"},
  };
  for (const Case& c : cases) EXPECT_EQ(AsciiLower(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace sdk
