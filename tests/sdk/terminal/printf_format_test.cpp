#include "sdk/terminal/printf_format.h"

#include <gtest/gtest.h>

#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"
#include "sdk/terminal/terminal_fakes.h"

namespace sdk::terminal {
namespace {

TEST(SprintfTest, Placeholders) {
  struct Case {
    const char* format;
    FormatValues values;
    const char* expected;
  };
  const Case cases[] = {
      {"Cluster %s created", {"c1"}, "Cluster c1 created"},
      {"Updating worker %v...", {"w1"}, "Updating worker w1..."},
      {"%d workers, %v left", {3, 4u}, "3 workers, 4 left"},
      {"%v %s %v", {true, 1.5, -2}, "true 1.5 -2"},
      {"%s (%v)", {"Port", "8080"}, "Port (8080)"},
      {"\n%d. %s", {static_cast<size_t>(2), "two"}, "\n2. two"},
      {"100%% done %v", {"now"}, "100% done now"},
      {"%%v stays", {"x"}, "%v stays"},
      {"[%-5s][%5s][%03d][%5v]", {"ab", "cd", 7, "日本"}, "[ab   ][   cd][007][ 日本]"},
      {"%.0fms", {12.6}, "13ms"},
      {"%s", {std::string("std")}, "std"},
      // Widths and precisions too large to be meant are ignored, not allocated.
      {"[%99999999999999999999s]", {"ab"}, "[ab]"},
      {"[%.9999999999f]", {1.5}, "[2]"},
      {"[%-1000001s]", {"ab"}, "[ab]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sprintf(c.format, c.values), c.expected) << c.format;
}

TEST(SprintfTest, AFormatThatDoesNotFitItsValuesStaysVisible) {
  for (const char* format : {"%s and %s", "trailing %", "%d", "%*d"}) {
    const std::string text = Sprintf(format, {"one"});
    EXPECT_EQ(text.rfind(std::string(format) + "%!(", 0), 0u) << text;
  }
  EXPECT_EQ(Sprintf("only", {"x", 2}), "only");
}

TEST(SprintfTest, StyledValuesKeepTheirColourInStyledFormatting) {
  testing::ScopedColorMode colour(ColorMode::kOn);
  const std::string cyan = "\x1b[1;36m", end = "\x1b[0m";
  struct Case {
    const char* format;
    FormatValues values;
    std::string rendered;
  };
  const Case cases[] = {
      {"Retrieving cluster %s...",
       {EntityNameColor("c1")},
       "Retrieving cluster " + cyan + "c1" + end + "..."},
      {"%s of %v: %d%%",
       {EntityNameColor("a"), EntityNameColor("b"), 5},
       cyan + "a" + end + " of " + cyan + "b" + end + ": 5%"},
      // The format and the plain values are outside text, whatever they hold.
      {"%s \x01"
       "0\x01 \x1b[31m%s",
       {EntityNameColor("n"),
        "v\x01"
        "0\x01"},
       cyan + "n" + end + " \\x010\\x01 \\x1b[31mv\\x010\\x01"},
      {"no values %s", {}, "no values %s%!(argument not found)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Render(SprintfStyled(c.format, c.values)), c.rendered) << c.format;
  }
  // Plain formatting takes the characters.
  EXPECT_EQ(Sprintf("[%s]", {EntityNameColor("n")}), "[n]");
}

TEST(FormatValueTest, TextForms) {
  EXPECT_EQ(FormatValue(1.5).Text(), "1.5");
  EXPECT_EQ(FormatValue(3.0).Text(), "3");
  EXPECT_EQ(FormatValue(false).Text(), "false");
  EXPECT_EQ(FormatValue(static_cast<unsigned long long>(18446744073709551615ull)).Text(),
            "18446744073709551615");
}

}  // namespace
}  // namespace sdk::terminal
