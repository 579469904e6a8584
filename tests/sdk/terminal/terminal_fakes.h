// Fakes for the terminal tests: a private environment (the shared
// ScopedEnvironment) and a console whose terminal answers and hidden-input
// calls the test controls.
#pragma once

#include <set>

#include "fakes/scoped_environment.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/console.h"

namespace sdk::terminal::testing {

class FakeConsole : public Console {
 public:
  bool IsTerminal(int fd) const override { return terminals.count(fd) > 0; }
  Status BeginHiddenInput(int fd) override {
    ++begun;
    if (failBegin) return Error("inappropriate ioctl for device");
    hiddenFd = fd;
    return Ok();
  }
  void EndHiddenInput(int fd) override {
    ++ended;
    if (hiddenFd == fd) hiddenFd = -1;
  }

  std::set<int> terminals;
  bool failBegin = false;
  int begun = 0;
  int ended = 0;
  int hiddenFd = -1;
};

// Forces the colour decision for one scope; colour is off after it, as the
// other tests expect.
class ScopedColorMode {
 public:
  explicit ScopedColorMode(ColorMode mode) { ForceColorMode(mode); }
  ~ScopedColorMode() { ForceColorMode(ColorMode::kOff); }
  ScopedColorMode(const ScopedColorMode&) = delete;
  ScopedColorMode& operator=(const ScopedColorMode&) = delete;
};

// Installs both fakes for one test and removes them afterwards.
class ScopedTerminalFakes {
 public:
  ScopedTerminalFakes() { SetConsole(&console); }
  ~ScopedTerminalFakes() { SetConsole(nullptr); }
  ::fakes::ScopedEnvironment env;  // installed for as long as it lives
  FakeConsole console;
};

}  // namespace sdk::terminal::testing
