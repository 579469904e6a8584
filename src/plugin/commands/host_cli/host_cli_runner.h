// HostCommand: how the plug-in runs the host CLI as a child process.
//
// A HostCommand is a prepared run of a program with its arguments; nothing
// starts until the run is asked for in one of three ways:
//
//   ReadLines  standard output split into lines at line feeds (a carriage
//              return before the line feed dropped, a last line without
//              line feed kept); a line longer than 64 KiB, or more than
//              1 MiB of lines, ends the reading. Standard error is
//              captured; the exit status is reported but not judged.
//   Run        standard output discarded; waits for the end; a start
//              failure or a non-zero exit status is a failure.
//   Output     standard output captured whole; waits; a start failure or a
//              non-zero exit status is a failure.
//
// It runs the named program found on the executable search path, from an argument
// vector (never through a shell), with the plug-in's environment and
// working directory and standard input from /dev/null. The runs go through
// sdk::Processes(), so tests can answer for the program; each run and its
// exit status go to the trace. Each run has a time limit (30 s unless the
// run sequence set VELMORA_CS_TIMEOUT's); a host CLI still running then is
// ended with its process group and the run fails.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/base/process_runner.h"
#include "sdk/base/result.h"

namespace cs::commands {

// How long one run of the host CLI may take.
inline constexpr std::chrono::milliseconds kDefaultHostCLITimeLimit{30'000};
void SetHostCLITimeLimit(std::chrono::milliseconds limit);

// The name of the host CLI's executable.
inline constexpr const char* kHostCLIProgram = "vk";

// Longest line ReadLines accepts, and the most it reads in all.
inline constexpr std::size_t kCliMaxLine = std::size_t{64} << 10;
inline constexpr std::size_t kCliMaxLines = std::size_t{1} << 20;

// Whether a run got as far as starting the program.
enum class HostReached { Yes, No };

struct CliLines {
  std::vector<std::string> lines;
  std::string standardError;
  int exitStatus = 0;
};

// One prepared run of a program.
class HostCommand {
 public:
  HostCommand(std::string program, std::vector<std::string> args)
      : program_(std::move(program)), args_(std::move(args)) {}

  const std::string& Program() const { return program_; }
  const std::vector<std::string>& Args() const { return args_; }

  // Fails only when the program cannot be started.
  sdk::Result<CliLines> ReadLines() const;
  sdk::Status Run() const;
  sdk::Result<std::string> Output() const;
  // Whether the last run started the program (No before any run).
  HostReached Reached() const { return reached_; }

 private:
  sdk::Result<sdk::ProcessOutput> start(const sdk::ProcessOptions& options) const;

  std::string program_;
  std::vector<std::string> args_;
  mutable HostReached reached_ = HostReached::No;
};

// Splits text into lines as ReadLines does; false once reading must end.
class CliLineSplitter {
 public:
  explicit CliLineSplitter(std::vector<std::string>& lines) : lines_(lines) {}
  bool Take(std::string_view piece);
  // The last line when the text did not end with a line feed.
  void Finish();

 private:
  bool stop();

  std::vector<std::string>& lines_;
  std::string pending_;
  std::size_t total_ = 0;
  bool ended_ = false;
};

}  // namespace cs::commands
