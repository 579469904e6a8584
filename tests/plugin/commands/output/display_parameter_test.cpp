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
