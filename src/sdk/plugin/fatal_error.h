// FatalError: an unrecoverable failure that ends the process.
//
// Raised where no caller could do anything sensible with an error value
// (the host configuration or the plug-in configuration cannot be loaded).
// Only the run sequence catches it: it prints Text() followed by a line
// break and ends the process with ExitStatus().
#pragma once

#include <stdexcept>
#include <string>

namespace sdk::plugin {

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& text, int exitStatus = 1)
      : std::runtime_error(text), exitStatus_(exitStatus) {}

  std::string Text() const { return what(); }
  int ExitStatus() const { return exitStatus_; }

 private:
  int exitStatus_;
};

}  // namespace sdk::plugin
