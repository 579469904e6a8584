/*
 * Checks how GetRequiredString and GetRequiredInt choose between the given value, the default and
 * a failure. Each call gets a freshly parsed line, while a single terminal collects the messages,
 * so it must be cleared between failures.
 */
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
      .Flags = {{"cluster", "", FlagKind::Text},
                {"port", "", FlagKind::Integer},
                {"namespace, n", "", FlagKind::Text}}};
  const CliCommand c{&definition, {}};
  fakes::StringUI ui;
  EXPECT_EQ(GetRequiredString(flags::kCluster, std::nullopt,
                              ParsedLine(c, {"--cluster", " \tx \n"}), *ui),
            "x");
  // The default is returned as it is; only a value from the command line is trimmed.
  EXPECT_EQ(GetRequiredString(flags::kCluster, std::string(" d "), ParsedLine(c, {}), *ui), " d ");
  EXPECT_EQ(GetRequiredInt(flags::kPort, std::nullopt, ParsedLine(c, {"--port", "3"}), *ui), 3);
  // Zero counts as not given, so the default 1 wins over `--port 0`.
  EXPECT_EQ(GetRequiredInt(flags::kPort, 1, ParsedLine(c, {"--port", "0"}), *ui), 1);
  // None of the successful calls may have printed anything.
  EXPECT_EQ(ui.Output(), "");

  // The flag is present but its value is empty, which is treated like a missing flag.
  EXPECT_THROW(GetRequiredString(flags::kCluster, std::nullopt, ParsedLine(c, {"--cluster="}), *ui),
               CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nParameter --cluster is required\n\n");
  ui.ClearOutput();
  EXPECT_THROW(GetRequiredInt(flags::kPort, std::nullopt, ParsedLine(c, {"--port", "0"}), *ui),
               CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nParameter --port is required\n\n");
  ui.ClearOutput();
  // A flag with a one-letter name is named by its long one.
  EXPECT_THROW(GetRequiredString(flags::kNamespace, std::nullopt, ParsedLine(c, {"-n", ""}), *ui),
               CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nParameter --namespace is required\n\n");
}

}  // namespace
}  // namespace cs::commands
