/*
 * Checks that IsFlag finds a flag's name only as a whole argument behind one or two dashes, and
 * that StringInSlice compares whole strings with regard to case.
 */
#include "plugin/commands/output/argument_search.h"

#include <gtest/gtest.h>

namespace cs::commands {
namespace {

namespace flags = models::flags;

TEST(IsFlagTest, WholeElementsWithOneOrTwoDashes) {
  EXPECT_TRUE(IsFlag(flags::kQuiet, {"clusters", "-s"}));
  EXPECT_TRUE(IsFlag(flags::kQuiet, {"--s", "x"}));
  EXPECT_TRUE(IsFlag(flags::kExport, {"cluster-config", "c1", "--export"}));
  // An argument that carries its value, as in `--s=true`, is no match.
  EXPECT_FALSE(IsFlag(flags::kQuiet, {"--s=true"}));
  EXPECT_FALSE(IsFlag(flags::kQuiet, {"s"}));
  EXPECT_FALSE(IsFlag(flags::kQuiet, {"---s", "-sx"}));
  EXPECT_TRUE(StringInSlice("a", {"b", "a"}));
  EXPECT_FALSE(StringInSlice("A", {"a"}));
}

}  // namespace
}  // namespace cs::commands
