/*
 * Checks that a fixed set of spellings converts to true or false and that other text gives
 * std::nullopt, with no trimming and no general case folding.
 */
#include "sdk/base/bool_text.h"

#include <gtest/gtest.h>

namespace sdk {
namespace {

TEST(BoolTextTest, OnlyTheListedFormsConvert) {
  struct Case {
    // The view carries its length, so "t\0" keeps its NUL byte and is not taken for "t".
    std::string_view text;
    std::optional<bool> expected;
  };
  const Case cases[] = {
      {"1", true},
      {"t", true},
      {"T", true},
      {"TRUE", true},
      {"true", true},
      {"True", true},
      {"0", false},
      {"f", false},
      {"F", false},
      {"FALSE", false},
      {"false", false},
      {"False", false},
      {"", std::nullopt},
      {"tRUE", std::nullopt},
      {"yes", std::nullopt},
      {"2", std::nullopt},
      {" true", std::nullopt},
      {"true ", std::nullopt},
      {std::string_view("t\0", 2), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBoolText(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace sdk
