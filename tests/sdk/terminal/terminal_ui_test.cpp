#include "sdk/terminal/terminal_ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "fakes/capturing_logger.h"
#include "fakes/string_ui.h"

namespace sdk::terminal {
namespace {

TEST(TerminalUITest, MessagesWithColourOff) {
  fakes::StringUI ui;
  ui->Ok();
  ui->Say("Creating cluster %s with %d workers", {"c1", 3});
  ui->Say("Service says 100% ready %s");
  ui->Warn("Disk at %d%% of %s", {90, "50% quota"});
  ui->Warn("literal 10%");
  EXPECT_EQ(ui.Output(),
            "OK\n"
            "Creating cluster c1 with 3 workers\n"
            "Service says 100% ready %s\n"
            "Disk at 90% of 50% quota\n"
            "literal 10%\n");
}

TEST(TerminalUITest, MessagesWithColourOn) {
  fakes::StringUI ui("", ColorMode::kOn);
  ui->Ok();
  ui->Warn("careful %s", {"now"});
  ui->Failed("boom");
  EXPECT_EQ(ui.Output(),
            "\x1b[1;32mOK\x1b[0m\n"
            "\x1b[1;35mcareful now\x1b[0m\n"
            "\x1b[1;31mFAILED\x1b[0m\nboom\n\n");
  ForceColorMode(ColorMode::kOff);
}

TEST(TerminalUITest, FailedWritesBlockAndTrace) {
  fakes::CapturingLogger trace;
  fakes::StringUI ui;
  ui->Failed("Cluster %s not found.\nRetry with \"%v\"", {"c1", "c2"});
  EXPECT_EQ(ui.Output(), "FAILED\nCluster c1 not found.\nRetry with \"c2\"\n\n");
  EXPECT_EQ(trace.Records(),
            (std::vector<std::string>{"FAILED", "Cluster c1 not found.\nRetry with \"c2\"\n"}));
}

TEST(TerminalUITest, WriterAndTableUseTheOutputStream) {
  std::istringstream in;
  std::ostringstream out;
  auto ui = NewUI(in, out);
  ui->Writer() << "{}\n";
  auto table = ui->Table({"ID"});
  table->Print();
  EXPECT_EQ(out.str(), "{}\nID   \n");
}

}  // namespace
}  // namespace sdk::terminal
