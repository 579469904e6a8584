/*
 * Opens the sibling lock file, blocks in flock until the lock is granted, and gives it up by
 * closing the descriptor. Both failure paths leave fd_ at -1, which Held() and the destructor
 * test.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sdk/configuration/file_lock.h"
#include "sdk/trace/logger.h"

namespace sdk::configuration {

FileLock::FileLock(const std::string& path) {
  std::string lockPath = path + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    trace::Logger().Printf("Cannot open the lock file {}: {}", lockPath, std::strerror(errno));
    return;
  }
  while (::flock(fd_, LOCK_EX) != 0) {
    // A signal can interrupt the wait, so EINTR tries again.
    if (errno == EINTR) continue;
    trace::Logger().Printf("Cannot lock {}: {}", lockPath, std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

FileLock::~FileLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace sdk::configuration
