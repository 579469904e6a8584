#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "sdk/terminal/console.h"

namespace sdk::terminal {

namespace {

// What the signal handler needs; written before the handlers are installed.
struct HiddenInput {
  int fd = -1;
  struct termios saved {};
  struct sigaction previousInterrupt {};
  struct sigaction previousTerminate {};
  bool active = false;
};

HiddenInput& hidden() {
  static HiddenInput input;
  return input;
}

extern "C" void restoreAndExit(int) {
  // Only async-signal-safe calls here.
  HiddenInput& input = hidden();
  ::tcsetattr(input.fd, TCSANOW, &input.saved);
  ::_exit(2);
}

}  // namespace

bool SystemConsole::IsTerminal(int fd) const { return ::isatty(fd) == 1; }

Status SystemConsole::BeginHiddenInput(int fd) {
  HiddenInput& input = hidden();
  if (input.active) return Error("hidden input already in progress");
  struct termios mode {};
  if (::tcgetattr(fd, &mode) != 0) return Error(std::strerror(errno));
  input.fd = fd;
  input.saved = mode;

  struct sigaction action {};
  action.sa_handler = restoreAndExit;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &input.previousInterrupt);
  ::sigaction(SIGTERM, &action, &input.previousTerminate);
  input.active = true;

  struct termios quiet = mode;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ICANON;
  if (::tcsetattr(fd, TCSAFLUSH, &quiet) != 0) {
    std::string message = std::strerror(errno);
    EndHiddenInput(fd);
    return Error(message);
  }
  return Ok();
}

void SystemConsole::EndHiddenInput(int fd) {
  HiddenInput& input = hidden();
  if (!input.active || input.fd != fd) return;
  ::tcsetattr(fd, TCSANOW, &input.saved);
  ::sigaction(SIGINT, &input.previousInterrupt, nullptr);
  ::sigaction(SIGTERM, &input.previousTerminate, nullptr);
  input.active = false;
}

}  // namespace sdk::terminal
