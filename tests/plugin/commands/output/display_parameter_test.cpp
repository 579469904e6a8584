#include "plugin/commands/output/display_parameter.h"

#include <gtest/gtest.h>

namespace cs::commands {
namespace {

TEST(DisplayTest, GetDisplayParameter) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "-"}, {" \tx ", "x"}, {"\t x", " x"}, {"  a b  ", "a b"}, {" ", ""}, {"-", "-"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(GetDisplayParameter(in), out) << in;
}

}  // namespace
}  // namespace cs::commands
