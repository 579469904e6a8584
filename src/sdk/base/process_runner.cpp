// The child-process seam; the system implementation is process_runner_posix.cpp.
#include "sdk/base/process_runner.h"

namespace sdk {

namespace {
ProcessRunner* current = nullptr;
}

ProcessRunner& Processes() {
  static SystemProcessRunner system;
  return current != nullptr ? *current : system;
}

void SetProcesses(ProcessRunner* runner) { current = runner; }

}  // namespace sdk
