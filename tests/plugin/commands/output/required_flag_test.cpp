#include "plugin/commands/output/required_flag.h"

#include <gtest/gtest.h>

#include "fakes/parsed_line.h"
#include "fakes/string_ui.h"
#include "plugin/commands/command_line/command_failure.h"

namespace cs::commands {
namespace {

using fakes::ParsedLine;
using models::FlagKind;

TEST(RequiredFlagTest, GivenValueDefaultOrFailure) {
  static const models::CommandDefinition definition{
      .Name = "worker-rm",
      .Flags = {{"cluster", "", FlagKind::Text}, {"workers", "", FlagKind::Integer}}};
  const CliCommand c{&definition, {}};
  fakes::StringUI ui;
  EXPECT_EQ(
      GetRequiredString("cluster", std::nullopt, ParsedLine(c, {"--cluster", " \tx \n"}), *ui),
      "x");
  EXPECT_EQ(GetRequiredString("cluster", std::string(" d "), ParsedLine(c, {}), *ui), " d ");
  EXPECT_EQ(GetRequiredInt("workers", std::nullopt, ParsedLine(c, {"--workers", "3"}), *ui), 3);
  EXPECT_EQ(GetRequiredInt("workers", 1, ParsedLine(c, {"--workers", "0"}), *ui), 1);
  EXPECT_EQ(ui.Output(), "");

  EXPECT_THROW(GetRequiredString("cluster", std::nullopt, ParsedLine(c, {"--cluster="}), *ui),
               CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nParameter --cluster is required\n\n");
  ui.ClearOutput();
  EXPECT_THROW(GetRequiredInt("workers", std::nullopt, ParsedLine(c, {"--workers", "0"}), *ui),
               CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nParameter --workers is required\n\n");
}

}  // namespace
}  // namespace cs::commands
