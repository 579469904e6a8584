// FileLock: an exclusive advisory lock (flock) on a sibling lock file, held
// for the lifetime of the object.
//
// The host CLI and other plug-in processes write the same configuration
// files; holding this lock around "read the file, change it, write it back"
// keeps one writer from overwriting what another wrote meanwhile. The lock
// lives on "<path>.lock" rather than on the file itself because the file is
// replaced by rename on every write, which would leave a lock on the old
// inode.
//
// Locking is best effort: when the lock file cannot be opened (a read-only
// directory, an in-memory file system in tests) the object holds nothing
// and the caller proceeds unlocked, as it would without this class.
// Two FileLock objects on the same path exclude each other even within one
// process, so a thread must not lock the same path twice.
#pragma once

#include <string>

namespace sdk::configuration {

class FileLock {
 public:
  // Blocks until the lock on `path` + ".lock" is held (or cannot be had).
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace sdk::configuration
