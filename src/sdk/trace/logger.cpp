/*
 * Holds the process's one Printer in a function-local static, created on first use, with a
 * NullLogger standing in whenever no other logger is installed.
 */
#include "sdk/trace/logger.h"

namespace sdk::trace {

namespace {
std::unique_ptr<Printer>& global() {
  static std::unique_ptr<Printer> logger = std::make_unique<NullLogger>();
  return logger;
}
}  // namespace

Printer& Logger() { return *global(); }

// Destroys the previous logger, so references from Logger() must not be kept across this call.
void SetLogger(std::unique_ptr<Printer> logger) {
  global() = logger ? std::move(logger) : std::make_unique<NullLogger>();
}

std::unique_ptr<Printer> ReleaseLogger() {
  auto logger = std::move(global());
  global() = std::make_unique<NullLogger>();
  return logger;
}

}  // namespace sdk::trace
