#include "plugin/commands/output/display_parameter.h"

#include <gtest/gtest.h>

#include "sdk/terminal/color.h"

namespace cs::commands {
namespace {

TEST(DisplayTest, GetDisplayParameter) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "-"}, {" \tx ", "x"}, {"\t x", " x"}, {"  a b  ", "a b"}, {" ", ""}, {"-", "-"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(GetDisplayParameter(in).Text(), out) << in;
}

// Plain text is trimmed before its controls are escaped, a StyledText
// after: the two end alike.
TEST(DisplayTest, PlainAndStyledTextEndAlike) {
  const std::string cases[] = {"",           " ",       "\t",      " \tx ",  "\t x",
                               "  a b  ",    "\x1b x ", " x\x1b ", " \r\n",  "\t\x01 ",
                               " \xc2\x9b ", "\xff \t", "x\n ",    " \t \t "};
  for (const std::string& in : cases) {
    EXPECT_EQ(GetDisplayParameter(in), GetDisplayParameter(sdk::terminal::StyledText(in))) << in;
  }
}

// A coloured value is trimmed up to its colour's edges, as its text was.
TEST(DisplayTest, GetDisplayParameterOfAColouredValue) {
  using sdk::terminal::FailureColor;
  const std::pair<sdk::terminal::StyledText, sdk::terminal::StyledText> cases[] = {
      {" \t" + FailureColor("error") + "* ", FailureColor("error") + "*"},
      {FailureColor(" x "), FailureColor(" x ")},
      {FailureColor(""), FailureColor("")},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(GetDisplayParameter(in), out);
}

}  // namespace
}  // namespace cs::commands
