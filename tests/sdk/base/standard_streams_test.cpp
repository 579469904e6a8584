// Closed standard streams are reopened on /dev/null so that no later open
// takes their numbers.
#include "sdk/base/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sdk {
namespace {

// Runs `body` in a child with `closed` descriptors closed first; the
// child's exit status (0: every check held).
int InChild(std::initializer_list<int> closed, int (*body)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int fd : closed) ::close(fd);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

bool IsDevNull(int fd) {
  struct stat opened {};
  struct stat null {};
  return ::fstat(fd, &opened) == 0 && ::stat("/dev/null", &null) == 0 &&
         opened.st_rdev == null.st_rdev && S_ISCHR(opened.st_mode);
}

TEST(StandardStreams, ClosedOnesAreReopenedOnDevNullAndReported) {
  // Standard output closed: reported, on /dev/null, and the next file
  // opened gets a number of its own.
  EXPECT_EQ(InChild({STDOUT_FILENO},
                    [] {
                      const ClosedStreams closed = KeepStandardStreamsOpen();
                      if (closed.input || !closed.output || closed.error) return 1;
                      if (!IsDevNull(STDOUT_FILENO)) return 2;
                      const int next = ::open("/dev/zero", O_RDONLY);
                      return next > STDERR_FILENO ? 0 : 3;
                    }),
            0);
  // All three closed.
  EXPECT_EQ(InChild({STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO},
                    [] {
                      const ClosedStreams closed = KeepStandardStreamsOpen();
                      if (!closed.input || !closed.output || !closed.error) return 1;
                      for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                        if (!IsDevNull(fd)) return 2;
                      }
                      return 0;
                    }),
            0);
  // Open ones are left as they are.
  EXPECT_EQ(InChild({},
                    [] {
                      const ClosedStreams closed = KeepStandardStreamsOpen();
                      return closed.input || closed.output || closed.error ? 1 : 0;
                    }),
            0);
}

}  // namespace
}  // namespace sdk
