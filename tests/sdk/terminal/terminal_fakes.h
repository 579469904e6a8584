// Fakes for the terminal tests: a private environment and a console whose
// terminal answers and hidden-input calls the test controls.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "sdk/base/environment.h"
#include "sdk/terminal/console.h"

namespace sdk::terminal::testing {

class FakeEnvironment : public Environment {
 public:
  std::optional<std::string> Lookup(std::string_view name) const override {
    auto it = values_.find(std::string(name));
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void Set(std::string_view name, std::string_view value) override {
    values_[std::string(name)] = std::string(value);
  }
  void Unset(std::string_view name) override { values_.erase(std::string(name)); }

 private:
  std::map<std::string, std::string> values_;
};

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

// Installs both fakes for one test and removes them afterwards.
class ScopedTerminalFakes {
 public:
  ScopedTerminalFakes() {
    SetEnv(&env);
    SetConsole(&console);
  }
  ~ScopedTerminalFakes() {
    SetConsole(nullptr);
    SetEnv(nullptr);
  }
  FakeEnvironment env;
  FakeConsole console;
};

}  // namespace sdk::terminal::testing
