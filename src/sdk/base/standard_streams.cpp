#include "sdk/base/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sdk {

namespace {

// Whether `fd` was closed; it is open (on /dev/null) afterwards. The lower
// numbers are open by then, so open() returns exactly `fd`.
bool reopenIfClosed(int fd, int flags) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  const int opened = ::open("/dev/null", flags);
  if (opened != fd && opened >= 0) {
    ::dup2(opened, fd);
    ::close(opened);
  }
  return true;
}

}  // namespace

ClosedStreams KeepStandardStreamsOpen() {
  ClosedStreams closed;
  closed.input = reopenIfClosed(STDIN_FILENO, O_RDONLY);
  closed.output = reopenIfClosed(STDOUT_FILENO, O_WRONLY);
  closed.error = reopenIfClosed(STDERR_FILENO, O_WRONLY);
  return closed;
}

}  // namespace sdk
