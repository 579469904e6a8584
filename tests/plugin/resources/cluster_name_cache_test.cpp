#include "plugin/resources/cluster_name_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fakes/temp_velmora_home.h"

namespace cs::resources {
namespace {

class ClusterNameCacheTest : public ::testing::Test {
 protected:
  fakes::TempVelmoraHome home_;
  std::string pluginDir_ = home_.Path("plugins/container-service");
};

TEST_F(ClusterNameCacheTest, ListingReplacesAndGetAddsKeptApartPerAccountAndRegion) {
  const ClusterNameCache cache(pluginDir_, "acc1", "us-south");
  ASSERT_TRUE(cache.Replace({"prod-east", "dev", "prod-east"}));
  EXPECT_EQ(cache.Names(), (std::vector<std::string>{"dev", "prod-east"}));
  ASSERT_TRUE(cache.Add("added"));
  ASSERT_TRUE(cache.Add("dev"));
  EXPECT_EQ(cache.Names(), (std::vector<std::string>{"added", "dev", "prod-east"}));
  ASSERT_TRUE(cache.Replace({"only"}));
  EXPECT_EQ(cache.Names(), (std::vector<std::string>{"only"}));

  EXPECT_TRUE(ClusterNameCache(pluginDir_, "acc1", "eu-central").Names().empty());
  EXPECT_TRUE(ClusterNameCache(pluginDir_, "acc2", "us-south").Names().empty());
  // Nobody logged in: nothing stored, nothing offered.
  const ClusterNameCache anonymous(pluginDir_, "", "us-south");
  EXPECT_TRUE(anonymous.Replace({"x"}));
  EXPECT_TRUE(anonymous.Names().empty());

  struct stat info {};
  ASSERT_EQ(::stat(cache.Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(cache.Path(), pluginDir_ + "/cluster-names/acc1@us-south");
  EXPECT_FALSE(std::filesystem::exists(pluginDir_ + "/config.json"));
}

TEST_F(ClusterNameCacheTest, HostileNamesAndPathElementsStayInside) {
  // Account and region cannot name another directory.
  const ClusterNameCache escaping(pluginDir_, "../../x", "a/b");
  EXPECT_EQ(escaping.Path(), pluginDir_ + "/cluster-names/%2E.%2F..%2Fx@a%2Fb");

  const ClusterNameCache cache(pluginDir_, "acc1", "us-south");
  const std::string longest(ClusterNameCache::kMaxNameBytes, 'n');
  ASSERT_TRUE(cache.Replace({"$(touch x)", "two\nlines", "esc\x1b[2J", "", longest, longest + "n",
                             "tab\there", "it's \"quoted\" `x`"}));
  EXPECT_EQ(cache.Names(),
            (std::vector<std::string>{"$(touch x)", "it's \"quoted\" `x`", longest}));
}

TEST_F(ClusterNameCacheTest, BoundedToTenThousandNamesWrittenAndRead) {
  const ClusterNameCache cache(pluginDir_, "acc1", "us-south");
  std::vector<std::string> many;
  for (int i = 0; i < 10050; ++i) many.push_back("c" + std::to_string(100000 + i));
  ASSERT_TRUE(cache.Replace(many));
  auto names = cache.Names();
  ASSERT_EQ(names.size(), ClusterNameCache::kMaxNames);
  EXPECT_EQ(names.back(), "c109999");
  ASSERT_TRUE(cache.Add("a-new-one"));
  names = cache.Names();
  EXPECT_EQ(names.size(), ClusterNameCache::kMaxNames);
  EXPECT_EQ(names.front(), "a-new-one");

  // A file grown by hand beyond the bound is read up to it.
  std::ofstream(cache.Path(), std::ios::app) << "zz1\nzz2\n";
  EXPECT_EQ(cache.Names().size(), ClusterNameCache::kMaxNames);
}

// Of a longer listing in any order, with or without repeats, the first
// 10,000 distinct names in sort order are kept.
TEST_F(ClusterNameCacheTest, KeepsTheFirstDistinctNamesOfAnyListing) {
  const ClusterNameCache cache(pluginDir_, "acc1", "us-south");
  std::vector<std::string> shuffled;
  for (int i = 0; i < 12000; ++i)
    shuffled.push_back("c" + std::to_string(100000 + (i * 7919) % 12000));
  std::vector<std::string> repeated = shuffled;
  for (int i = 0; i < 30; ++i) repeated.push_back("c" + std::to_string(100000 + i));
  std::reverse(repeated.begin(), repeated.end());
  for (const auto& listing : {shuffled, repeated}) {
    ASSERT_TRUE(cache.Replace(listing));
    const auto names = cache.Names();
    ASSERT_EQ(names.size(), ClusterNameCache::kMaxNames);
    EXPECT_EQ(names.front(), "c100000");
    EXPECT_EQ(names.back(), "c109999");
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end());
  }
}

// Bash reads each quoted word back as the name itself (checked against the
// shell in the completion tests); here, which names a typed word selects.
TEST(CompletionNamesTest, SelectsByNameOrQuotedFormAndQuotesForBash) {
  const std::vector<std::string> names = {"alpha", "a b", "$(touch x)", "a'b", "beta", "ü-1"};
  struct Case {
    NameForm form;
    std::string typed;
    std::vector<std::string> offered;
  } cases[] = {
      {NameForm::kPlain, "a", {"alpha", "a b", "a'b"}},
      {NameForm::kBashWords, "", {"alpha", "a\\ b", "\\$\\(touch\\ x\\)", "a\\'b", "beta", "ü-1"}},
      {NameForm::kBashWords, "a ", {"a\\ b"}},
      {NameForm::kBashWords, "a\\ ", {"a\\ b"}},
      {NameForm::kBashWords, "\\$", {"\\$\\(touch\\ x\\)"}},
      {NameForm::kBashWords, "z", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompletionNames(names, c.form, c.typed), c.offered) << c.typed;
  }
}

}  // namespace
}  // namespace cs::resources
