// ProcessRunner: starts a child program and collects its output, behind an
// interface so that tests can answer for the program.
//
// The program runs from an argument vector, never through a shell: every
// argument reaches it exactly as given, whatever characters it holds. It
// inherits this process's environment and working directory; its standard
// input is /dev/null. What is kept of its output is bounded: standard
// output is read up to its limit (or until the sink has had enough) and
// then closed, so a child that keeps writing gets a broken pipe instead of
// filling this process's memory; standard error beyond its limit is read
// and dropped, so a child with long diagnostics still runs to its end.
//
// Every wait is bounded. The child starts in a process group of its own.
// With a time limit, a child still running when it passes gets SIGTERM
// (its whole group), then SIGKILL after one more second, and the run fails
// with a Timeout error. Once the child has exited, its output is read for
// a short grace period at most, so a grandchild that keeps the pipes open
// cannot hold the run. SIGINT or SIGTERM to this process while a child runs
// end the child's group too before this process ends.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/base/result.h"

namespace sdk {

struct ProcessOutput {
  int exitStatus = 0;  // the exit status, or 128 + the signal that ended the child
  std::string standardOutput;
  std::string standardError;
};

// What happens to the child's standard output.
enum class OutputHandling {
  Capture,  // collected into ProcessOutput::standardOutput (or handed to the sink)
  Discard,  // connected to /dev/null
};

struct ProcessOptions {
  OutputHandling standardOutput = OutputHandling::Capture;
  // When set, captured standard output is handed over piece by piece as it
  // arrives instead of being collected; reading stops once it returns false.
  std::function<bool(std::string_view)> outputSink;
  // Bytes of each stream kept at most.
  std::size_t outputLimit = std::size_t{4} << 20;
  std::size_t errorLimit = std::size_t{64} << 10;
  // How long the child may run; zero means no limit.
  std::chrono::milliseconds timeLimit{0};
  // How long output is still read after the child has exited.
  std::chrono::milliseconds exitGrace{300};
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs `program` (looked up on PATH when it holds no slash) with `args`
  // and waits for it. Fails when the program cannot be started or ran past
  // its time limit (then ErrorKind::Timeout).
  virtual Result<ProcessOutput> Run(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const ProcessOptions& options) = 0;

  Result<ProcessOutput> Run(const std::string& program, const std::vector<std::string>& args) {
    return Run(program, args, ProcessOptions{});
  }
};

class SystemProcessRunner : public ProcessRunner {
 public:
  using ProcessRunner::Run;
  Result<ProcessOutput> Run(const std::string& program, const std::vector<std::string>& args,
                            const ProcessOptions& options) override;
};

// The runner the program uses; the system one unless a test replaced it.
ProcessRunner& Processes();
void SetProcesses(ProcessRunner* runner);

}  // namespace sdk
