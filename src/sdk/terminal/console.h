// Console: the platform's terminal facilities behind a seam.
//
// The UI asks it whether a descriptor is a terminal (colour decision, prompt
// echo) and to hide typed input while a password is read. Tests install a
// fake so prompts run over string streams and never touch the real terminal.
#pragma once

#include "sdk/base/result.h"

namespace sdk::terminal {

class Console {
 public:
  virtual ~Console() = default;
  // Whether `fd` is a terminal; a failed check is false.
  virtual bool IsTerminal(int fd) const = 0;
  // Saves the terminal mode of `fd` and turns echo off. Until EndHiddenInput,
  // an interrupt or termination signal restores the saved mode and ends the
  // process with exit status 2. A failure to read the mode is returned and
  // nothing is changed.
  virtual Status BeginHiddenInput(int fd) = 0;
  // Restores the saved mode and stops watching the signals.
  virtual void EndHiddenInput(int fd) = 0;
};

// The real terminal (isatty, termios, sigaction).
class SystemConsole : public Console {
 public:
  bool IsTerminal(int fd) const override;
  Status BeginHiddenInput(int fd) override;
  void EndHiddenInput(int fd) override;
};

// The console the program uses; the system one unless a test replaced it.
Console& Consoles();
// Replaces the console (tests); nullptr restores the system one. The caller
// keeps ownership.
void SetConsole(Console* console);

}  // namespace sdk::terminal
