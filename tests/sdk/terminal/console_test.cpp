#include "sdk/terminal/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace sdk::terminal {
namespace {

// A pseudo terminal pair, so the real console runs against a terminal of its
// own instead of the one the tests were started from.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return slave_ >= 0; }
  int slave() const { return slave_; }
  bool echoOn() const {
    struct termios mode {};
    ::tcgetattr(slave_, &mode);
    return (mode.c_lflag & ECHO) != 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(SystemConsoleTest, HidesEchoUntilEnd) {
  PseudoTerminal pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo terminals here";
  SystemConsole console;
  EXPECT_TRUE(console.IsTerminal(pty.slave()));
  ASSERT_TRUE(pty.echoOn());
  ASSERT_TRUE(console.BeginHiddenInput(pty.slave()).ok());
  EXPECT_FALSE(pty.echoOn());
  console.EndHiddenInput(pty.slave());
  EXPECT_TRUE(pty.echoOn());
}

TEST(SystemConsoleTest, InterruptRestoresModeAndExitsWithTwo) {
  PseudoTerminal pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo terminals here";
  for (int signal : {SIGINT, SIGTERM}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SystemConsole console;
      if (!console.BeginHiddenInput(pty.slave()).ok()) ::_exit(10);
      ::raise(signal);
      ::_exit(11);  // not reached when the watch works
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_TRUE(pty.echoOn());
  }
}

TEST(SystemConsoleTest, PipeIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  SystemConsole console;
  EXPECT_FALSE(console.IsTerminal(fds[0]));
  EXPECT_FALSE(console.BeginHiddenInput(fds[0]).ok());
  // A failed start leaves nothing to undo and allows another attempt.
  EXPECT_FALSE(console.BeginHiddenInput(fds[0]).ok());
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace sdk::terminal
