#include "plugin/models/help_template.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/models/command_table.h"

namespace cs::models {
namespace {

CommandDefinition command(std::string_view name) {
  for (auto& c : BuildCLICommands()) {
    if (c.Name == name) return c;
  }
  throw std::runtime_error("no command");
}

TEST(HelpTemplate, RendersInitWithItsParameters) {
  const auto init = command("init");
  const HelpLayout& l = HelpTemplate();
  EXPECT_EQ(RenderCommandHelp(init), l.NameHeading + "\n\t\tinit - " + init.Description +
                                         "\n\n\t\t" + l.UsageHeading +
                                         "\n\t\t   vk cs init\n\t\t\n\t\t" + l.OptionsHeading +
                                         "\n\t\t"
                                         "   --host value  " +
                                         init.Flags[0].Usage +
                                         "\n\t\t"
                                         "   -u value      " +
                                         init.Flags[1].Usage +
                                         "\n\t\t"
                                         "   -p value      " +
                                         init.Flags[2].Usage +
                                         "\n\t\t"
                                         "   --insecure    " +
                                         init.Flags[3].Usage +
                                         "\n\t\t"
                                         "   -s            " +
                                         init.Flags[4].Usage +
                                         "\n\t\t"
                                         "\n");
}

TEST(HelpTemplate, CommandWithoutFlagsEndsAfterTheUsageLine) {
  const HelpLayout layout{"N:", "U:", "P:"};
  EXPECT_EQ(RenderCommandHelp(command("messages"), layout),
            "N:\n\t\tmessages - " + command("messages").Description +
                "\n\n\t\tU:\n\t\t   vk cs messages\n\t\t\n");
}

TEST(HelpTemplate, FlagLinesShowDashesAndValuePlaceholders) {
  const std::vector<std::pair<FlagDefinition, std::string>> cases = {
      {{"namespace, n", "ns", FlagKind::Text}, "--namespace value, -n value  ns"},
      {{"port", "p", FlagKind::Integer}, "--port value  p"},
      {{"s", "quiet", FlagKind::Switch}, "-s  quiet"},
      {{"json", "j", FlagKind::Switch}, "--json  j"},
  };
  for (const auto& [flag, line] : cases) EXPECT_EQ(RenderFlag(flag), line);
  EXPECT_EQ(RenderFlag({"s", "quiet", FlagKind::Switch}, 6), "-s      quiet");
}

TEST(HelpTemplate, GeneralHelpListsEveryCommandWithItsDescription) {
  const auto table = BuildCLICommands();
  std::vector<const CommandDefinition*> commands;
  for (const auto& c : table) commands.push_back(&c);
  const std::string help = RenderGeneralHelp(commands);
  std::size_t previous = 0;
  for (const auto& c : table) {
    const auto at = help.find("   " + c.Name + " ");
    ASSERT_NE(at, std::string::npos) << c.Name;
    EXPECT_GT(at, previous) << c.Name << " out of order";
    previous = at;
    const auto lineEnd = help.find('\n', at);
    EXPECT_EQ(help.substr(lineEnd - c.Description.size(), c.Description.size()), c.Description);
  }
}

}  // namespace
}  // namespace cs::models
