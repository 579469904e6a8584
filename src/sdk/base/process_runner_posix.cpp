#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "sdk/base/process_runner.h"

extern char** environ;

namespace sdk {

namespace {

void closePair(int fds[2]) {
  if (fds[0] >= 0) ::close(fds[0]);
  if (fds[1] >= 0) ::close(fds[1]);
}

// What happens to a stream once its limit is reached.
enum class BeyondLimit {
  Close,    // the child gets a broken pipe when it writes more
  Discard,  // read on and dropped, so the child runs to its end
};

// One stream read from the child until it ends, its limit is reached or its
// reader has had enough.
struct Stream {
  int fd = -1;
  std::string* collected = nullptr;
  std::size_t limit = 0;
  const std::function<bool(std::string_view)>* sink = nullptr;
  BeyondLimit beyond = BeyondLimit::Close;
  std::size_t read = 0;
  bool full = false;

  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Takes one piece; false when the stream is to be closed.
  bool take(std::string_view piece) {
    if (full) return beyond == BeyondLimit::Discard;
    std::size_t room = limit - read;
    full = piece.size() >= room;
    if (full) piece = piece.substr(0, room);
    read += piece.size();
    if (sink != nullptr && *sink) {
      if (!(*sink)(piece)) return false;
    } else {
      collected->append(piece);
    }
    return !full || beyond == BeyondLimit::Discard;
  }
};

// The process group of the child being run, for the signal handler.
std::atomic<pid_t> runningGroup{0};

// SIGINT or SIGTERM while a child runs: the child's group is ended too (it
// has a group of its own, so the terminal's signal does not reach it), then
// this process ends as the signal says.
void endChildGroupAndDie(int signal) {
  const pid_t group = runningGroup.load();
  if (group > 0) ::kill(-group, SIGTERM);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Installs the handler for the run's duration; a signal this process
// ignores stays ignored.
class SignalForwarding {
 public:
  explicit SignalForwarding(pid_t group) {
    runningGroup.store(group);
    for (int i = 0; i < 2; ++i) {
      struct sigaction action {};
      action.sa_handler = endChildGroupAndDie;
      sigemptyset(&action.sa_mask);
      installed_[i] = ::sigaction(kSignals[i], nullptr, &previous_[i]) == 0 &&
                      previous_[i].sa_handler != SIG_IGN &&
                      ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
  }
  ~SignalForwarding() {
    for (int i = 0; i < 2; ++i) {
      if (installed_[i]) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    runningGroup.store(0);
  }
  SignalForwarding(const SignalForwarding&) = delete;
  SignalForwarding& operator=(const SignalForwarding&) = delete;

 private:
  static constexpr int kSignals[2] = {SIGINT, SIGTERM};
  struct sigaction previous_[2]{};
  bool installed_[2] = {false, false};
};

// How long a child that got SIGTERM has before SIGKILL.
constexpr std::chrono::seconds kTermGrace{1};
// How often the child's state is looked at while its pipes are quiet.
constexpr std::chrono::milliseconds kTick{50};

}  // namespace

Result<ProcessOutput> SystemProcessRunner::Run(const std::string& program,
                                               const std::vector<std::string>& args,
                                               const ProcessOptions& options) {
  const bool capture = options.standardOutput == OutputHandling::Capture;
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if ((capture && ::pipe2(out, O_CLOEXEC) != 0) || ::pipe2(err, O_CLOEXEC) != 0) {
    closePair(out);
    closePair(err);
    return Error(std::string("cannot create pipe: ") + std::strerror(errno));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (capture) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // A child whose output is no longer read ends on the broken pipe, even
  // when this process ignores the signal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A group of its own, so that it and whatever it starts can be ended
  // together.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (out[1] >= 0) ::close(out[1]);
  ::close(err[1]);
  if (rc != 0) {
    if (out[0] >= 0) ::close(out[0]);
    ::close(err[0]);
    return Error("cannot start " + program + ": " + std::strerror(rc), ErrorKindOfErrno(rc));
  }

  ProcessOutput result;
  Stream streams[2] = {
      {out[0], &result.standardOutput, options.outputLimit, &options.outputSink},
      // Diagnostics beyond the limit are dropped, not a reason to end the child.
      {err[0], &result.standardError, options.errorLimit, nullptr, BeyondLimit::Discard},
  };
  SignalForwarding forwarding(pid);
  using Steady = std::chrono::steady_clock;
  const auto started = Steady::now();
  std::optional<Steady::time_point> exited;
  std::optional<Steady::time_point> terminated;
  bool killed = false;
  int status = 0;
  char buffer[4096];
  for (;;) {
    const auto now = Steady::now();
    if (!exited) {
      pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid || (done < 0 && errno != EINTR)) exited = now;
    }
    const bool reading = streams[0].fd >= 0 || streams[1].fd >= 0;
    if (exited && (!reading || now - *exited >= options.exitGrace)) break;
    if (!exited && options.timeLimit.count() > 0) {
      if (!terminated && now - started >= options.timeLimit) {
        ::kill(-pid, SIGTERM);
        terminated = now;
      } else if (terminated && !killed && now - *terminated >= kTermGrace) {
        ::kill(-pid, SIGKILL);
        killed = true;
      }
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        exited ? options.exitGrace - (now - *exited) : std::chrono::milliseconds(kTick));
    if (wait > kTick) wait = kTick;
    if (wait.count() < 1) wait = std::chrono::milliseconds(1);
    struct pollfd fds[2] = {{streams[0].fd, POLLIN, 0}, {streams[1].fd, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(wait.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(streams[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        if (!streams[i].take(std::string_view(buffer, static_cast<size_t>(n)))) streams[i].close();
      } else if (n == 0 || errno != EINTR) {
        streams[i].close();
      }
    }
  }
  for (auto& stream : streams) stream.close();

  if (terminated) {
    return Error(
        program + " did not finish within " +
            std::to_string(
                std::chrono::duration_cast<std::chrono::seconds>(options.timeLimit).count()) +
            " s and was stopped",
        ErrorKind::Timeout);
  }
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace sdk
