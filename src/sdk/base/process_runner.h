// ProcessRunner: starts a child program and collects its output, behind an
// interface so that tests can answer for the program.
#pragma once

#include <string>
#include <vector>

#include "sdk/base/result.h"

namespace sdk {

struct ProcessOutput {
  int exitStatus = 0;
  std::string standardOutput;
  std::string standardError;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs `program` (looked up on PATH when it holds no slash) with `args`,
  // without a shell: arguments reach the program exactly as given. Standard
  // input is closed. Fails only when the program cannot be started.
  virtual Result<ProcessOutput> Run(const std::string& program,
                                    const std::vector<std::string>& args) = 0;
};

class SystemProcessRunner : public ProcessRunner {
 public:
  Result<ProcessOutput> Run(const std::string& program,
                            const std::vector<std::string>& args) override;
};

// The runner the program uses; the system one unless a test replaced it.
ProcessRunner& Processes();
void SetProcesses(ProcessRunner* runner);

}  // namespace sdk
