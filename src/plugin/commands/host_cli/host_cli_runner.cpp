/*
 * Runs a prepared command as a child process and hands its output back as lines, a status or whole
 * text. ReadLines, Run and Output differ only in how they treat standard output and the exit
 * status; all go through start, which sets the time limit, traces the run and records whether it
 * got going. ReadLines passes the output on piece by piece to a CliLineSplitter, whose Finish has
 * to follow the last Take.
 */
#include "plugin/commands/host_cli/host_cli_runner.h"

#include "sdk/base/process_runner.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

// The program and its first two arguments ("vk service key-delete").
std::string shortName(const HostCommand& command) {
  std::string text = command.Program();
  for (std::size_t i = 0; i < command.Args().size() && i < 2; ++i) text += " " + command.Args()[i];
  return text;
}

std::string exitFailure(const HostCommand& command, int status) {
  return shortName(command) + " ended with exit status " + std::to_string(status);
}

}  // namespace

// Keeps an unfinished line in pending_ between calls: "ab\nc" stores "ab" and holds "c" until a
// later piece ends it. total_ counts line ends too.
bool CliLineSplitter::Take(std::string_view piece) {
  if (ended_) return false;
  total_ += piece.size();
  for (;;) {
    auto end = piece.find('\n');
    pending_.append(piece.substr(0, end));
    if (end == std::string_view::npos) break;
    piece.remove_prefix(end + 1);
    if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
    // Checked after the carriage return is gone, so 65,536 bytes of text followed by "\r\n" still
    // pass.
    if (pending_.size() > kCliMaxLine) return stop();
    lines_.push_back(std::move(pending_));
    // A moved-from string has no guaranteed content, so it is emptied before the next line is
    // gathered.
    pending_.clear();
  }
  // A line that cannot end in time ends the reading; so does too much text.
  if (pending_.size() > kCliMaxLine + 1 || total_ > kCliMaxLines) return stop();
  return true;
}

void CliLineSplitter::Finish() {
  if (ended_ || pending_.empty()) return;
  if (pending_.back() == '\r') pending_.pop_back();
  if (pending_.size() <= kCliMaxLine) lines_.push_back(std::move(pending_));
  pending_.clear();
}

// Drops the unfinished line but keeps those already stored; later Take and Finish calls then add
// nothing.
bool CliLineSplitter::stop() {
  ended_ = true;
  pending_.clear();
  return false;
}

namespace {
std::chrono::milliseconds hostCLITimeLimit = kDefaultHostCLITimeLimit;
}  // namespace

void SetHostCLITimeLimit(std::chrono::milliseconds limit) { hostCLITimeLimit = limit; }

sdk::Result<sdk::ProcessOutput> HostCommand::start(const sdk::ProcessOptions& options) const {
  auto& log = sdk::trace::Logger();
  std::string line = program_;
  for (const auto& arg : args_) line += " '" + arg + "'";
  log.Println("Running the host command ", line);
  // Each step is bounded like a request's stall rule: a host CLI that
  // hangs is ended with its whole process group.
  sdk::ProcessOptions bounded = options;
  // Replaces whatever limit the caller's options carry.
  bounded.timeLimit = hostCLITimeLimit;
  auto ran = sdk::Processes().Run(program_, args_, bounded);
  reached_ = ran ? HostReached::Yes : HostReached::No;
  if (!ran) {
    log.Println(shortName(*this), ": ", ran.error().Text());
  } else {
    log.Printf("{} ended with exit status {}", shortName(*this), ran->exitStatus);
  }
  return ran;
}

sdk::Result<CliLines> HostCommand::ReadLines() const {
  CliLines result;
  CliLineSplitter splitter(result.lines);
  sdk::ProcessOptions options;
  options.outputSink = [&splitter](std::string_view piece) { return splitter.Take(piece); };
  auto ran = start(options);
  if (!ran) return ran.error();
  // Only now can no more text arrive; an earlier call could store half a line as a whole one.
  splitter.Finish();
  result.standardError = std::move(ran->standardError);
  result.exitStatus = ran->exitStatus;
  return result;
}

sdk::Status HostCommand::Run() const {
  sdk::ProcessOptions options;
  options.standardOutput = sdk::OutputHandling::Discard;
  auto ran = start(options);
  if (!ran) return ran.error();
  if (ran->exitStatus != 0) return sdk::Error(exitFailure(*this, ran->exitStatus));
  return sdk::Ok();
}

sdk::Result<std::string> HostCommand::Output() const {
  auto ran = start(sdk::ProcessOptions{});
  if (!ran) return ran.error();
  if (ran->exitStatus != 0) return sdk::Error(exitFailure(*this, ran->exitStatus));
  return std::move(ran->standardOutput);
}

}  // namespace cs::commands
