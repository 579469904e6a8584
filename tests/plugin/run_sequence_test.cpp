/*
 * Runs RunSequence against an in-memory context, a captured terminal and a scoped environment. It
 * checks which arguments start auto-init or skip the housekeeping hooks, where hook output goes,
 * how exceptions become exit statuses, and when the plug-in configuration is saved. The tests pass
 * in hooks that record their names, print, throw or set values, then compare the returned status
 * with the captured text and the recorded names. The fixture's terminal and its record of names
 * fill up across runs, so loops clear what they compare.
 */
#include "plugin/run_sequence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"
#include "fakes/string_ui.h"
#include "plugin/commands/command_line/command_failure.h"
#include "sdk/plugin/fatal_error.h"
#include "sdk/trace/logger.h"

namespace cs {
namespace {

class RunSequenceTest : public testing::Test {
 protected:
  RunSequenceTest() : context_(R"({"Account": {"GUID": "a"}})", R"({"ConfigVersion": 3})") {}

  // Hooks that note that they ran and then do `then`.
  RunHooks hooks(std::function<void()> then = [] {}) {
    // Both lambdas capture `this`, so the hooks must not outlive the fixture. The second records
    // its name before it calls `then`, so a throwing `then` still leaves "version" in ran_.
    return RunHooks{[this](auto&, auto&) { ran_.push_back("messages"); },
                    [this, then](auto&, auto&) {
                      ran_.push_back("version");
                      then();
                    }};
  }

  fakes::ScopedEnvironment env_;
  fakes::MemoryPluginContext context_;
  fakes::StringUI ui_;
  std::vector<std::string> ran_;
};

TEST_F(RunSequenceTest, EmptyVectorSkipsAutoInitRunsTheChecksAndShowsHelp) {
  EXPECT_EQ(RunSequence(context_.Context(), *ui_, {}, hooks()), 0);
  EXPECT_EQ(ran_, (std::vector<std::string>{"messages", "version"}));
  // Searching backwards from position 0 can match only at offset 0, so this is a prefix test:
  // nothing may be printed ahead of the help.
  EXPECT_EQ(ui_.Output().rfind("NAME:\n   velmora cs", 0), 0u);
}

TEST_F(RunSequenceTest, JSONRunsSayTheHousekeepingOnStandardError) {
  const RunHooks saying{[](auto&, sdk::terminal::UI& ui) { ui.Say("MOTD-1"); },
                        [](auto&, sdk::terminal::UI& ui) { ui.Say("REMINDER-1"); }};
  std::ostringstream errors;
  (void)RunSequence(context_.Context(), *ui_, {"init", "--json"}, saying, errors);
  EXPECT_EQ(ui_.Output().find("MOTD-1"), std::string::npos) << ui_.Output();
  // Exact equality also fixes the order, messages before version, and shows that the run itself
  // adds nothing to this stream.
  EXPECT_EQ(errors.str(), "MOTD-1\nREMINDER-1\n");
  // Without --json they stay with the command's output.
  std::ostringstream none;
  (void)RunSequence(context_.Context(), *ui_, {"init"}, saying, none);
  EXPECT_NE(ui_.Output().find("MOTD-1\nREMINDER-1\n"), std::string::npos);
  EXPECT_EQ(none.str(), "");
}

TEST_F(RunSequenceTest, OutputThatCannotBeWrittenFailsTheRun) {
  std::ostringstream errors;
  // With badbit set, each later write to the stream fails, as on a closed or full output. The same
  // empty arguments gave 0 in the first test; here the lost help text must turn that into 1.
  ui_->Writer().setstate(std::ios::badbit);
  EXPECT_EQ(RunSequence(context_.Context(), *ui_, {}, hooks(), errors), 1);
  EXPECT_EQ(errors.str(),
            "The output could not be written: standard output is closed, full or failing.\n");
}

TEST_F(RunSequenceTest, QuietSwitchesSkipTheChecksOnlyAsWholeElements) {
  // "init" runs without auto-init; with no endpoint for an unknown region it
  // fails before any request.
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"init", "-s"}, false},       {{"init", "--s"}, false},
      {{"init", "--export"}, false}, {{"init", "x", "-export"}, false},
      {{"init", "--s=true"}, true},  {{"init", "--export=true"}, true},
      {{"init", "s"}, true},
  };
  for (const auto& [args, checks] : cases) {
    ran_.clear();
    ui_.ClearOutput();
    // The status is 1 in every case because "init" itself fails, so only ran_ tells the cases
    // apart.
    EXPECT_EQ(RunSequence(context_.Context(), *ui_, args, hooks()), 1);
    EXPECT_EQ(!ran_.empty(), checks) << args[1];
  }
}

TEST_F(RunSequenceTest, FailuresBecomeExitStatuses) {
  struct Case {
    std::function<void()> raise;
    int status;
    std::string output;
  };
  // Text that is a whole number with at most one sign becomes the status and prints nothing: "+7"
  // gives 7. Other text is printed and gives 1, so "7 dwarfs" does not become 7. A CommandFailure
  // prints just a newline.
  const Case cases[] = {
      {[] { throw commands::CommandFailure(); }, 1, "\n"},
      {[] { throw sdk::plugin::FatalError("configuration error: broken"); }, 1,
       "configuration error: broken\n"},
      {[] { throw sdk::plugin::FatalError("3"); }, 3, ""},
      {[] { throw sdk::plugin::FatalError("-2"); }, -2, ""},
      {[] { throw std::runtime_error("+7"); }, 7, ""},
      {[] { throw std::runtime_error("7 dwarfs"); }, 1, "7 dwarfs\n"},
  };
  for (const auto& c : cases) {
    ui_.ClearOutput();
    EXPECT_EQ(RunSequence(context_.Context(), *ui_, {}, hooks(c.raise)), c.status);
    EXPECT_EQ(ui_.Output(), c.output);
  }
  EXPECT_EQ(ExitStatusFromText(""), std::nullopt);
  EXPECT_EQ(ExitStatusFromText("++1"), std::nullopt);
  EXPECT_EQ(ExitStatusFromText(" 1"), std::nullopt);
}

TEST_F(RunSequenceTest, AutoInitRunsForEveryOtherWordAndTracesItsSteps) {
  // The run installs its own logger from the trace setting: a file here.
  const std::string tracePath = testing::TempDir() + "run_sequence_trace.txt";
  // A trace left in the temporary directory by an earlier run could satisfy the search below even
  // if this run traced nothing.
  std::remove(tracePath.c_str());
  env_.Set("VELMORA_TRACE", tracePath);
  ASSERT_TRUE(context_.PluginConfig().Set("api-vk-endpoint", "https://api.elsewhere"));
  ASSERT_TRUE(context_.PluginConfig().Set("api-manual-init", "true"));
  // A host endpoint outside the region table: the derived endpoint is empty
  // and plain endpoints are refused, so the run ends before any request.
  EXPECT_EQ(RunSequence(context_.Context(), *ui_, {"initx"}, hooks()), 1);
  EXPECT_EQ(ui_.Output(),
            "FAILED\nInsecure endpoint requires the --insecure flag. Endpoint is: \n\n\n");
  // A failed auto-init ends the run before the hooks get their turn.
  EXPECT_TRUE(ran_.empty());
  // The run overwrites the "true" stored above, and the value stays "false" although the login
  // failed.
  EXPECT_EQ(context_.PluginConfig().GetString("api-manual-init").value(), "false");
  // The logger installed by the run outlives it; without this, later tests in the process would go
  // on tracing into the file.
  sdk::trace::SetLogger(sdk::trace::NewNullLogger());
  std::ifstream in(tracePath);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Performing auto-init\nNew login\nValidate endpoint: \n"), std::string::npos)
      << text;
}

// Both housekeeping steps change the plug-in configuration; the run writes
// it once, at its end, also when the run fails.
TEST_F(RunSequenceTest, TheRunWritesThePluginConfigurationOnce) {
  fakes::MemoryPluginContext context(R"({"Account": {"GUID": "a"}})", R"({"ConfigVersion": 3})",
                                     "{}");
  auto& config = context.PluginConfig();
  const std::function<void()> failures[] = {[] {}, [] { throw commands::CommandFailure(); }};
  for (const auto& fail : failures) {
    // Saves add up over both passes, so each pass compares with its own starting count. The count
    // also serves as the stored value, so the second pass has a real change to write.
    const int before = context.Plugin().Saves();
    RunHooks setting{[&](auto&, auto&) {
                       ASSERT_TRUE(config.Set("user-messages", "[]"));
                       ASSERT_TRUE(config.Set("user-messages-expires-at", before));
                     },
                     [&](auto&, auto&) {
                       ASSERT_TRUE(config.Set("latest-prod-version-checked", before));
                       EXPECT_EQ(context.Plugin().Saves(), before) << "held back";
                       // Throwing only after all three values are set means the failing pass ends
                       // with changes still waiting to be written.
                       fail();
                     }};
    (void)RunSequence(context.Context(), *ui_, {}, setting);
    // A count of three more would mean that each Set wrote at once, an unchanged count that the
    // run lost the values.
    EXPECT_EQ(context.Plugin().Saves(), before + 1);
    EXPECT_NE(context.Plugin().Content()->find("latest-prod-version-checked"), std::string::npos);
  }
}

}  // namespace
}  // namespace cs
