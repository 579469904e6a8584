#include "plugin/commands/output/argument_search.h"

#include <gtest/gtest.h>

namespace cs::commands {
namespace {

TEST(IsFlagTest, WholeElementsWithOneOrTwoDashes) {
  EXPECT_TRUE(IsFlag("s", {"clusters", "-s"}));
  EXPECT_TRUE(IsFlag("s", {"--s", "x"}));
  EXPECT_TRUE(IsFlag("export", {"cluster-config", "c1", "--export"}));
  EXPECT_FALSE(IsFlag("s", {"--s=true"}));
  EXPECT_FALSE(IsFlag("s", {"s"}));
  EXPECT_FALSE(IsFlag("s", {"---s", "-sx"}));
  EXPECT_TRUE(StringInSlice("a", {"b", "a"}));
  EXPECT_FALSE(StringInSlice("A", {"a"}));
}

}  // namespace
}  // namespace cs::commands
