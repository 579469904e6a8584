// The table's descriptions and help texts as an English user sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "plugin/i18n/detector.h"
#include "plugin/i18n/translate.h"
#include "plugin/models/command_table.h"
#include "plugin/models/help_template.h"
#include "sdk/i18n/catalog.h"

namespace cs::models {
namespace {

class EnglishTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(cs::i18n::Init(std::string_view("en_US"), cs::i18n::OSLocaleDetector()));
  }
};

TEST_F(EnglishTexts, EveryDescriptionAndHelpTextIsAnEnglishCatalogText) {
  auto catalog = cs::i18n::loadFromAsset("en_US");
  ASSERT_TRUE(catalog) << catalog.error().Text();
  std::set<std::string> english;
  catalog->ForEach([&](const auto&, const auto& text) {
    english.insert(sdk::i18n::Fill(text, {{"WorkerNum", "1"}}));
  });
  for (const auto& command : BuildCLICommands()) {
    EXPECT_TRUE(english.count(command.Description)) << command.Name << ": " << command.Description;
    for (const auto& flag : command.Flags) {
      EXPECT_TRUE(english.count(flag.Usage))
          << command.Name << " " << flag.Name << ": " << flag.Usage;
    }
  }
}

TEST_F(EnglishTexts, CatalogWordingsReplaceTheIds) {
  const auto table = BuildCLICommands();
  auto find = [&](std::string_view name) -> const CommandDefinition& {
    return *std::find_if(table.begin(), table.end(), [&](auto& c) { return c.Name == name; });
  };
  EXPECT_EQ(find("worker-add").FindFlag("workers")->Usage,
            "The number of cluster worker nodes. Defaults to 1.");
  EXPECT_EQ(find("clusters").FindFlag("s")->Usage,
            "Do not show message of the day or update reminders.");
  EXPECT_EQ(find("albs").FindFlag("s")->Usage,
            "Do not show message of the day or update reminders.");
  EXPECT_EQ(find("cluster-create").FindFlag("no-subnet")->Usage.substr(0, 47),
            "By default, both a public and private portable ");
  EXPECT_EQ(find("workers").Description, "List the worker nodes for a cluster.");
  EXPECT_EQ(Namespaces()[0].Description, "Plug-in for the Orvane Cloud Deradorur Oreziva.");
}

TEST_F(EnglishTexts, InitHelpStartsWithNameAndHasParameters) {
  const auto table = BuildCLICommands();
  const auto& init =
      *std::find_if(table.begin(), table.end(), [](auto& c) { return c.Name == "init"; });
  const std::string help = RenderCommandHelp(init);
  EXPECT_EQ(help.substr(0, help.find("\n\n")),
            "NAME:\n\t\tinit - Initialize the Orvane Cloud Deradorur Oreziva plugin and get "
            "authentication tokens.");
  EXPECT_NE(
      help.find("\n\t\tUSAGE:\n\t\t   vk cs init\n\t\t\n\t\tPARAMETERS:\n\t\t   --host value"),
      std::string::npos)
      << help;
}

}  // namespace
}  // namespace cs::models
