// FileSystem: the files and directories the program reads and writes,
// behind an interface so that tests run against a temporary tree or an
// in-memory fake and never touch the user's home.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/base/result.h"

namespace sdk {

// The next piece of a file being written: an empty piece ends the file, an
// error abandons it.
using ChunkReader = std::function<Result<std::string_view>()>;

// Whether an atomic write flushes the new bytes to the disk before the
// rename. Files that are only a copy of what a server holds may skip it: a
// crash can then leave them empty, and the next run fetches them again.
enum class Durability { kSynced, kUnsynced };

// What lstat(2) tells of an entry: of a symbolic link, the link itself.
struct EntryStatus {
  bool directory = false;    // a real directory, never a link to one
  bool ownedByUser = false;  // its owner is the effective user
  std::chrono::system_clock::time_point modified;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual bool Exists(const std::string& path) const = 0;
  virtual bool IsDirectory(const std::string& path) const = 0;
  virtual Result<std::string> ReadFile(const std::string& path) const = 0;
  // The first `maxBytes` bytes of `path` (all of a shorter file), read
  // without holding more than that: to refuse an oversized file, ask for one
  // byte more than the limit. The default reads the whole file first.
  virtual Result<std::string> ReadFilePrefix(const std::string& path, std::size_t maxBytes) const;
  // ReadFilePrefix of a file the user named, which may be anything: no value
  // when `path` is not a regular file (a FIFO, a device, a directory). The
  // disk opens it without blocking before it looks, since a FIFO nobody
  // writes to would hold the open forever. The default refuses a directory.
  virtual Result<std::optional<std::string>> ReadRegularFilePrefix(const std::string& path,
                                                                   std::size_t maxBytes) const;
  // Replaces `path` atomically: the bytes go to a temporary file in the same
  // directory, are flushed, given `mode` and renamed into place, so readers
  // see either the old or the new content, never a truncated file.
  virtual Status WriteFileAtomic(const std::string& path, const std::string& content,
                                 unsigned mode) = 0;
  // WriteFileAtomic with the content read piece by piece from `next`, so a
  // large file is never held whole; an error from `next` leaves `path` as
  // it was. This default collects the pieces and writes them at once,
  // synced whatever `durability` says.
  virtual Status WriteFileAtomicFrom(const std::string& path, const ChunkReader& next,
                                     unsigned mode, Durability durability = Durability::kSynced);
  // A new empty directory `<prefix>XXXXXX` (mkdtemp), mode 0700; its path.
  virtual Result<std::string> MakeTempDirectory(const std::string& prefix) = 0;
  // Creates `path` and missing parents with `mode`; an existing directory is fine.
  virtual Status MakeDirectories(const std::string& path, unsigned mode) = 0;
  virtual Status Remove(const std::string& path) = 0;
  // Removes `path` and everything below it; a missing path is fine.
  virtual Status RemoveAll(const std::string& path) = 0;
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  virtual Status Chmod(const std::string& path, unsigned mode) = 0;
  // Names (not paths) of the entries of a directory, sorted.
  virtual Result<std::vector<std::string>> List(const std::string& path) const = 0;
  // The entry's status, links not followed; an error when it is missing.
  virtual Result<EntryStatus> StatEntry(const std::string& path) const;
};

class DiskFileSystem : public FileSystem {
 public:
  bool Exists(const std::string& path) const override;
  bool IsDirectory(const std::string& path) const override;
  Result<std::string> ReadFile(const std::string& path) const override;
  Result<std::string> ReadFilePrefix(const std::string& path, std::size_t maxBytes) const override;
  Result<std::optional<std::string>> ReadRegularFilePrefix(const std::string& path,
                                                           std::size_t maxBytes) const override;
  Status WriteFileAtomic(const std::string& path, const std::string& content,
                         unsigned mode) override;
  Status WriteFileAtomicFrom(const std::string& path, const ChunkReader& next, unsigned mode,
                             Durability durability = Durability::kSynced) override;
  Result<std::string> MakeTempDirectory(const std::string& prefix) override;
  Status MakeDirectories(const std::string& path, unsigned mode) override;
  Status Remove(const std::string& path) override;
  Status RemoveAll(const std::string& path) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Chmod(const std::string& path, unsigned mode) override;
  Result<std::vector<std::string>> List(const std::string& path) const override;
};

// The file system the program uses; the disk unless a test replaced it.
FileSystem& Files();
void SetFiles(FileSystem* files);

}  // namespace sdk
