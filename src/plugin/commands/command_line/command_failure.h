// CommandFailure: the signal that ends a failed command.
//
// FailWithError and FailWithUsage print the failure and then throw it; the
// run sequence is the only place that catches it, prints an empty line and
// ends the process with exit status 1. It carries no text of its own and is
// the one exception type of the plug-in's command layer.
#pragma once

#include <exception>

namespace cs::commands {

class CommandFailure : public std::exception {
 public:
  const char* what() const noexcept override { return ""; }
};

}  // namespace cs::commands
