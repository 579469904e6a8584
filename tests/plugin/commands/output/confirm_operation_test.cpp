/*
 * Runs ConfirmOperation on a parsed command line and a scripted terminal, whose input is the
 * answer and whose whole output is compared. Each block builds its own StringUI, so no answer or
 * output carries over to the next.
 */
#include "plugin/commands/output/confirm_operation.h"

#include <gtest/gtest.h>

#include "fakes/parsed_line.h"
#include "fakes/string_ui.h"
#include "plugin/commands/command_line/command_failure.h"

namespace cs::commands {
namespace {

using fakes::ParsedLine;

TEST(ConfirmOperationTest, ForceSkipsThePromptAndNoCancels) {
  // The command keeps only the address of its definition, so the definition has to outlive it.
  static const models::CommandDefinition definition{.Name = "worker-rm",
                                                    .Flags = {{"f", "", models::FlagKind::Switch}}};
  const CliCommand c{&definition, {}};
  {
    fakes::StringUI ui;  // no input at all: a prompt would read "no"
    ConfirmOperation("Remove worker?", ParsedLine(c, {"-f"}), *ui);
    EXPECT_EQ(ui.Output(), "");
  }
  {
    fakes::StringUI ui("y\n");
    ConfirmOperation("Remove worker?", ParsedLine(c, {}), *ui);
    EXPECT_EQ(ui.Output(), "Remove worker? (Y/N)> y\n");
  }
  {
    fakes::StringUI ui("n\n");
    EXPECT_THROW(ConfirmOperation("Remove worker?", ParsedLine(c, {}), *ui), CommandFailure);
    // The typed answer is echoed behind the prompt, and the failure text is already on the screen
    // when the exception arrives.
    EXPECT_EQ(ui.Output(), "Remove worker? (Y/N)> n\nFAILED\nOperation cancelled\n\n");
  }
  {
    // A command without the switch always asks.
    static const models::CommandDefinition unforced{.Name = "api-key-reset"};
    const CliCommand reset{&unforced, {}};
    fakes::StringUI ui("y\n");
    ConfirmOperation("Reset account API key?", ParsedLine(reset, {}), *ui);
    EXPECT_EQ(ui.Output(), "Reset account API key? (Y/N)> y\n");
  }
}

}  // namespace
}  // namespace cs::commands
