// The system process runner with real children started from /bin/sh
// scripts: arguments reach the child verbatim, standard input is empty,
// output is bounded and a reader that stops ends a child that keeps writing.
#include "sdk/base/process_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace sdk {
namespace {

Result<ProcessOutput> sh(const std::string& script, std::vector<std::string> args = {},
                         const ProcessOptions& options = {}) {
  args.insert(args.begin(), {"-c", script, "sh"});
  SystemProcessRunner runner;
  return runner.Run("/bin/sh", args, options);
}

TEST(ProcessRunnerTest, ArgumentsArriveVerbatimAndNothingElseRuns) {
  auto scratch = std::filesystem::temp_directory_path() / "cs-runner-test-never";
  std::filesystem::remove(scratch);
  const std::vector<std::string> args = {"db;touch " + scratch.string(),
                                         "$(touch " + scratch.string() + ")", "`id`", "a b", ""};
  auto ran = sh(R"(for a in "$@"; do printf '[%s]' "$a"; done)", args);
  ASSERT_TRUE(ran) << ran.error().Text();
  std::string expected;
  for (const auto& arg : args) expected += "[" + arg + "]";
  EXPECT_EQ(ran->standardOutput, expected);
  EXPECT_FALSE(std::filesystem::exists(scratch));
}

TEST(ProcessRunnerTest, StreamsExitStatusAndEmptyInput) {
  auto ran = sh("cat; echo out; echo err >&2; exit 3");
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->standardOutput, "out\n");
  EXPECT_EQ(ran->standardError, "err\n");
  EXPECT_EQ(ran->exitStatus, 3);

  ProcessOptions discard;
  discard.standardOutput = OutputHandling::Discard;
  auto quiet = sh("echo out; echo err >&2", {}, discard);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->standardOutput, "");
  EXPECT_EQ(quiet->standardError, "err\n");
}

TEST(ProcessRunnerTest, OutputIsBoundedAndAStoppedReaderEndsTheChild) {
  // Even when this process ignores broken pipes, the child does not.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  ProcessOptions limited;
  limited.outputLimit = 10;
  limited.errorLimit = 4;
  auto capped = sh("yes out; ", {}, limited);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->standardOutput, "out\nout\nou");
  EXPECT_EQ(capped->exitStatus, 128 + SIGPIPE);
  // Long diagnostics are cut, the child still runs to its end.
  auto errors = sh("echo 123456789 >&2; yes err | head -c 300000 >&2; echo done", {}, limited);
  ASSERT_TRUE(errors);
  EXPECT_EQ(errors->standardError, "1234");
  EXPECT_EQ(errors->standardOutput, "done\n");
  EXPECT_EQ(errors->exitStatus, 0);

  std::string seen;
  ProcessOptions sink;
  sink.outputSink = [&seen](std::string_view piece) {
    seen.append(piece);
    return false;
  };
  auto stopped = sh("yes", {}, sink);
  ASSERT_TRUE(stopped);
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(stopped->standardOutput, "");
  EXPECT_EQ(stopped->exitStatus, 128 + SIGPIPE);
  std::signal(SIGPIPE, previous);
}

TEST(ProcessRunnerTest, AMissingProgramIsAStartFailure) {
  SystemProcessRunner runner;
  auto ran = runner.Run("cs-no-such-program-here", {});
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().Text(), "cannot start cs-no-such-program-here: No such file or directory");
}

// A hostile host CLI: every wait on it ends within its bound.
TEST(ProcessRunnerTest, HostileChildrenAreBounded) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    const char* script;
    std::chrono::milliseconds limit;
    bool timesOut;
    std::chrono::milliseconds bound;
  };
  const Case cases[] = {
      {"hangs", "sleep 30", 300ms, true, 3s},
      {"ignores SIGTERM", "trap '' TERM; while :; do sleep 0.1; done", 300ms, true, 4s},
      {"grandchild keeps the pipe", "sleep 30 & echo done", 0ms, false, 3s},
      {"floods both streams", "yes >&2 & yes", 500ms, false, 4s},
  };
  for (const auto& c : cases) {
    ProcessOptions options;
    options.timeLimit = c.limit;
    const auto start = std::chrono::steady_clock::now();
    auto ran = sh(c.script, {}, options);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, c.bound) << c.name;
    EXPECT_EQ(!ran.ok(), c.timesOut) << c.name;
    if (!ran.ok()) {
      EXPECT_EQ(ran.error().Kind(), ErrorKind::Timeout) << c.name;
      EXPECT_NE(ran.error().Text().find("/bin/sh did not finish within"), std::string::npos);
    } else if (std::string(c.name) == "floods both streams") {
      // Closed at its limit: the flood ends on the broken pipe.
      EXPECT_EQ(ran->standardOutput.size(), options.outputLimit);
      EXPECT_EQ(ran->exitStatus, 128 + SIGPIPE);
    } else {
      EXPECT_TRUE(ran->standardOutput == "done\n") << c.name;
    }
  }
}

// SIGTERM to a process running a child ends the child's group as well.
TEST(ProcessRunnerTest, TerminationReachesTheChildsGroup) {
  const auto scratch =
      std::filesystem::temp_directory_path() / ("cs-runner-group-" + std::to_string(::getpid()));
  std::filesystem::remove(scratch);
  const pid_t runner = ::fork();
  if (runner == 0) {
    (void)sh("sleep 30 & echo $! > " + scratch.string() + "; wait");
    ::_exit(0);
  }
  std::string grandchild;
  for (int i = 0; i < 200 && grandchild.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream(scratch) >> grandchild;
  }
  ASSERT_FALSE(grandchild.empty());
  ::kill(runner, SIGTERM);
  int status = 0;
  ::waitpid(runner, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  // The sleeping grandchild is gone (or a zombie waiting for its reaper).
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    std::ifstream stat("/proc/" + grandchild + "/stat");
    std::string pid, name, state;
    ended = !(stat >> pid >> name >> state) || state == "Z";
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(ended);
  std::filesystem::remove(scratch);
}

}  // namespace
}  // namespace sdk
