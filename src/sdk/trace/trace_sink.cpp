#include "sdk/trace/trace_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace sdk::trace {

namespace {

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// Standard error stays open for the rest of the process (see the header).
class StandardErrorStream : public TraceSink {
 public:
  void Write(std::string_view bytes) override {
    if (!closed_) writeAll(STDERR_FILENO, bytes);
  }
  Status Close() override {
    if (closed_) return Error("close /dev/stderr: file already closed");
    closed_ = true;
    return Ok();
  }

 private:
  bool closed_ = false;
};

std::function<std::unique_ptr<TraceSink>()>& standardErrorFactory() {
  static std::function<std::unique_ptr<TraceSink>()> factory;
  return factory;
}

}  // namespace

FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

void FileSink::Write(std::string_view bytes) {
  if (fd_ >= 0) writeAll(fd_, bytes);
}

Status FileSink::Close() {
  if (fd_ < 0) return Error("close: file already closed");
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return Error(std::string("close: ") + std::strerror(errno));
  return Ok();
}

Result<std::unique_ptr<TraceSink>> OpenAppendSink(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return Error("open " + path + ": " + std::strerror(errno), ErrorKindOfErrno(errno));
  return std::unique_ptr<TraceSink>(std::make_unique<FileSink>(fd));
}

std::unique_ptr<TraceSink> StandardErrorSink() {
  if (auto& factory = standardErrorFactory()) return factory();
  return std::make_unique<StandardErrorStream>();
}

void SetStandardErrorSinkFactory(std::function<std::unique_ptr<TraceSink>()> factory) {
  standardErrorFactory() = std::move(factory);
}

}  // namespace sdk::trace
