/*
 * Carries out the file operations with POSIX calls and std::filesystem, and supplies two defaults
 * of the FileSystem base. The plain and prefix reads end in readPrefixAndClose, which takes over
 * an open descriptor. A whole-string write is handed as a one-piece reader to the chunked write,
 * which fills a temporary file beside the target and renames it last. Failures come back as an
 * Error naming the path, with errno codes turned into text and an error kind by systemError.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "sdk/base/file_system.h"

namespace sdk {

namespace fs = std::filesystem;

namespace {

// The code is a parameter rather than read from errno here, so callers can save it before cleanup
// calls overwrite it.
Error systemError(const std::string& what, const std::string& path, int code) {
  return Error(what + " " + path + ": " + std::strerror(code), ErrorKindOfErrno(code));
}

// Ten base-36 characters from a generator seeded once per process. A clash is still possible, and
// O_EXCL in the writer turns it into an error.
std::string uniqueSuffix() {
  static std::mt19937_64 generator{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 10; ++i) suffix += digits[generator() % 36];
  return suffix;
}

}  // namespace

bool DiskFileSystem::Exists(const std::string& path) const {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool DiskFileSystem::IsDirectory(const std::string& path) const {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<std::string> DiskFileSystem::ReadFile(const std::string& path) const {
  // npos is the largest size_t, so the limit never cuts the file.
  return ReadFilePrefix(path, std::string::npos);
}

namespace {

// Up to `maxBytes` of the open `fd`, which is closed either way.
Result<std::string> readPrefixAndClose(int fd, const std::string& path, std::size_t maxBytes) {
  std::string content;
  char buffer[8192];
  while (content.size() < maxBytes) {
    // Asks for no more than what is left of the limit: with maxBytes 10000 a first full read takes
    // 8192 bytes and the next asks for 1808.
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - content.size()));
    if (n < 0) {
      // A signal interrupted the read before any data came; nothing is lost by trying again.
      if (errno == EINTR) continue;
      // Saved first because close may change errno.
      int code = errno;
      ::close(fd);
      return systemError("read", path, code);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

}  // namespace

Result<std::string> DiskFileSystem::ReadFilePrefix(const std::string& path,
                                                   std::size_t maxBytes) const {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return systemError("open", path, errno);
  return readPrefixAndClose(fd, path, maxBytes);
}

Result<std::optional<std::string>> DiskFileSystem::ReadRegularFilePrefix(
    const std::string& path, std::size_t maxBytes) const {
  // O_NOCTTY keeps a terminal named by the user from becoming the controlling terminal of the
  // process.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return systemError("open", path, errno);
  struct stat info {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file read below
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    int code = errno;
    ::close(fd);
    return systemError("stat", path, code);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::optional<std::string>();
  }
  auto content = readPrefixAndClose(fd, path, maxBytes);
  if (!content) return content.error();
  return std::optional<std::string>(std::move(*content));
}

Status FileSystem::WriteFileAtomicFrom(const std::string& path, const ChunkReader& next,
                                       unsigned mode, Durability /*durability*/) {
  std::string content;
  for (;;) {
    auto piece = next();
    // Returns before anything is written, which is what leaves the old file in place.
    if (!piece) return piece.error();
    if (piece->empty()) break;
    content.append(*piece);
  }
  return WriteFileAtomic(path, content, mode);
}

Status DiskFileSystem::WriteFileAtomic(const std::string& path, const std::string& content,
                                       unsigned mode) {
  // Makes the reader serve the content once and then an empty piece, which ends the write loop.
  // Empty content ends it at the first call and yields an empty file.
  bool given = false;
  return WriteFileAtomicFrom(
      path,
      [&]() -> Result<std::string_view> {
        if (given) return std::string_view();
        given = true;
        return std::string_view(content);
      },
      mode);
}

Status DiskFileSystem::WriteFileAtomicFrom(const std::string& path, const ChunkReader& next,
                                           unsigned mode, Durability durability) {
  fs::path target(path);
  // A bare name such as "a.json" has no parent, so "." stands in. The temporary file becomes
  // "./.a.json.tmp-" plus the suffix; sharing the target's directory lets rename work, as it
  // cannot cross file systems.
  fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temporary =
      (directory / ("." + target.filename().string() + ".tmp-" + uniqueSuffix())).string();
  // O_EXCL refuses an existing name, so another writer's temporary file is never opened or
  // truncated.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (fd < 0) return systemError("open", temporary, errno);
  // Callers build the error before the call, so close and unlink cannot disturb the errno it
  // reports.
  auto abandon = [&](Error error) -> Status {
    ::close(fd);
    ::unlink(temporary.c_str());
    return error;
  };
  for (;;) {
    auto piece = next();
    if (!piece) return abandon(piece.error());
    if (piece->empty()) break;
    std::string_view rest = *piece;
    // write may accept only part of the piece; the loop sends the remainder until none is left.
    while (!rest.empty()) {
      ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return abandon(systemError("write", temporary, errno));
      }
      rest.remove_prefix(static_cast<size_t>(n));
    }
  }
  // The umask may have narrowed the mode at creation; the result must carry
  // exactly `mode` even when an older file had looser permissions.
  if (::fchmod(fd, mode & 07777) != 0 || (durability == Durability::kSynced && ::fsync(fd) != 0)) {
    return abandon(systemError("write", temporary, errno));
  }
  // abandon does not fit here, because it would close the descriptor a second time.
  if (::close(fd) != 0) {
    int code = errno;
    ::unlink(temporary.c_str());
    return systemError("close", temporary, code);
  }
  // Last on purpose: readers of the path see nothing of the new content before this step. A
  // symbolic link at the path is itself replaced, not the file it points to.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    int code = errno;
    ::unlink(temporary.c_str());
    return systemError("rename", path, code);
  }
  return Ok();
}

Result<std::string> DiskFileSystem::MakeTempDirectory(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  // mkdtemp overwrites the six X in place, so the same string then holds the path to return.
  if (::mkdtemp(pattern.data()) == nullptr) return systemError("mkdtemp", pattern, errno);
  return pattern;
}

Status DiskFileSystem::MakeDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return Ok();
  // The usual case: the directory is there and one query settles it.
  if (IsDirectory(path)) return Ok();
  std::string partial;
  size_t position = 0;
  while (position != std::string::npos) {
    // Searching from position + 1 skips a leading slash. "/a/b" gives "/a" at position 2, then
    // npos, for which substr returns the whole "/a/b" and the loop ends.
    position = path.find('/', position + 1);
    partial = path.substr(0, position);
    if (partial.empty()) continue;
    // EEXIST is the normal answer for parents already there, or created by another process
    // meanwhile.
    if (::mkdir(partial.c_str(), mode & 07777) != 0 && errno != EEXIST)
      return systemError("mkdir", partial, errno);
  }
  // EEXIST is also reported for a plain file, so only this check proves that the path ended up a
  // directory.
  if (!IsDirectory(path)) return Error("mkdir " + path + ": not a directory");
  return Ok();
}

Status DiskFileSystem::Remove(const std::string& path) {
  // The C library's remove deletes a file or an empty directory; a filled directory is an error.
  if (::remove(path.c_str()) != 0) return systemError("remove", path, errno);
  return Ok();
}

Status DiskFileSystem::RemoveAll(const std::string& path) {
  std::error_code code;
  // The error_code overload reports failure without throwing, and leaves the code clear for a
  // missing path.
  fs::remove_all(path, code);
  if (code) return Error("remove " + path + ": " + code.message(), ErrorKindOfErrno(code.value()));
  return Ok();
}

Status DiskFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return systemError("rename", from, errno);
  return Ok();
}

Status DiskFileSystem::Chmod(const std::string& path, unsigned mode) {
  // The mask keeps the permission, set-ID and sticky bits and drops any file-type bits in the
  // mode.
  if (::chmod(path.c_str(), mode & 07777) != 0) return systemError("chmod", path, errno);
  return Ok();
}

Result<EntryStatus> FileSystem::StatEntry(const std::string& path) const {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return systemError("lstat", path, errno);
  EntryStatus entry;
  entry.directory = S_ISDIR(status.st_mode);
  entry.ownedByUser = status.st_uid == ::geteuid();
  // Seconds and nanoseconds are added first, then cast to the clock's own tick, which may be
  // coarser than a nanosecond.
  entry.modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(status.st_mtim.tv_sec) +
          std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
  return entry;
}

Result<std::vector<std::string>> DiskFileSystem::List(const std::string& path) const {
  std::error_code code;
  std::vector<std::string> names;
  // If the directory cannot be opened, the iterator equals the end iterator: the loop body never
  // runs and the code is examined afterwards.
  for (const auto& entry : fs::directory_iterator(path, code))
    names.push_back(entry.path().filename().string());
  if (code) return Error("open " + path + ": " + code.message(), ErrorKindOfErrno(code.value()));
  // Directory order is unspecified, so sorting is what makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace sdk
