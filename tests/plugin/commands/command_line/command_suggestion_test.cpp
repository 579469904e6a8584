/*
 * Checks how the edit distance between two words is counted and which words the "Did you mean"
 * line built on it names. SuggestionLine is given fixed word lists, and the result is an empty
 * string where it has nothing to name.
 */
#include "plugin/commands/command_line/command_suggestion.h"

#include <gtest/gtest.h>

namespace cs::commands {
namespace {

TEST(CommandSuggestionTest, EditDistanceCountsSwapsAsOneStep) {
  // Two swapped neighbours cost one step, so gte to get is 1 and not 2. For ca and abc the result
  // is 3, since swapped letters are not edited again; otherwise ca, ac, abc would take 2.
  const std::tuple<const char*, const char*, std::size_t> cases[] = {
      {"", "", 0},
      {"abc", "", 3},
      {"clusters", "clusters", 0},
      {"clusterz", "clusters", 1},
      {"cluster-gte", "cluster-get", 1},
      {"albs", "alb", 1},
      {"worker-rebot", "worker-reboot", 1},
      {"ca", "abc", 3},
      {"kitten", "sitting", 3},
  };
  for (const auto& [a, b, expected] : cases) {
    EXPECT_EQ(EditDistance(a, b), expected) << a << " / " << b;
    // The distance must not depend on the order of the arguments.
    EXPECT_EQ(EditDistance(b, a), expected) << b << " / " << a;
  }
}

TEST(CommandSuggestionTest, NamesEveryWordAtTheSmallestDistanceWithinTwo) {
  const std::vector<std::string> words = {"worker-rm", "worker-get", "workers",
                                          "clusters",  "worker-add", "api"};
  EXPECT_EQ(SuggestionLine("clustr", words), "Did you mean 'clusters'?");
  EXPECT_EQ(SuggestionLine("worker-xyz", words), "");  // three steps from everything
  EXPECT_EQ(SuggestionLine("worker-gdd", words), "Did you mean 'worker-add'?");  // 1 beats 2
  EXPECT_EQ(SuggestionLine("cat", {"bat", "dog", "cut"}), "Did you mean 'bat' or 'cut'?");
  EXPECT_EQ(SuggestionLine("worker", words), "Did you mean 'workers'?");  // the closest only
  EXPECT_EQ(SuggestionLine("ap", {"api", "app", "apt"}), "Did you mean 'api', 'app' or 'apt'?");
  EXPECT_EQ(SuggestionLine("", words), "");
  // No listed word is within two steps of a text this long.
  EXPECT_EQ(SuggestionLine(std::string(100000, 'x'), words), "");
}

}  // namespace
}  // namespace cs::commands
