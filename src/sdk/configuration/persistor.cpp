/*
 * Moves a record between memory and one configuration file, keeping the last bytes read or written
 * in known_ so that repeated loads need no disk read. Load decodes those bytes and falls back to
 * repair; repair, Save and Update all end in write. These three take the FileLock themselves, and
 * write must not take it again, since a second lock on the same path would block forever. mutex_
 * guards known_ and directoryKnown_ and is released before the file system is used.
 */
#include "sdk/configuration/persistor.h"

#include "sdk/base/file_system.h"
#include "sdk/configuration/file_lock.h"
#include "sdk/trace/logger.h"

namespace sdk::configuration {

namespace {

constexpr unsigned kDirectoryMode = 0700;
constexpr unsigned kFileMode = 0600;

std::string parentDirectory(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool FileExists(const std::string& path) { return Files().Exists(path); }

// The base version takes no lock and reads nothing, so `change` applies to `data` as the caller
// passed it.
Status Persistor::Update(DataInterface& data, const std::function<void()>& change) {
  change();
  return Save(data);
}

// Remembered bytes count as existence, so a file deleted after it was read is still reported.
bool DiskPersistor::Exists() const {
  {
    std::lock_guard guard(mutex_);
    if (known_) return true;
  }
  return FileExists(filePath_);
}

// Bytes that were read or written also prove that the directory exists, which spares
// ensureDirectory its call.
void DiskPersistor::remember(const std::string& bytes) {
  std::lock_guard guard(mutex_);
  known_ = bytes;
  directoryKnown_ = true;
}

Result<std::string> DiskPersistor::readFirst() {
  {
    std::lock_guard guard(mutex_);
    if (known_) return *known_;
  }
  Result<std::string> bytes = Files().ReadFile(filePath_);
  if (bytes.ok()) remember(*bytes);
  return bytes;
}

Status DiskPersistor::ensureDirectory() {
  {
    std::lock_guard guard(mutex_);
    if (directoryKnown_) return Ok();
  }
  Status made = Files().MakeDirectories(parentDirectory(filePath_), kDirectoryMode);
  if (made.ok()) {
    std::lock_guard guard(mutex_);
    directoryKnown_ = true;
  }
  return made;
}

// The first read takes no file lock. A permission error is returned without repair; a missing file
// or bytes that do not decode go to repair, which looks again under the lock before it writes.
Status DiskPersistor::Load(DataInterface& data) {
  Result<std::string> bytes = readFirst();
  if (bytes.ok()) {
    if (data.Unmarshal(*bytes).ok()) return Ok();
  } else if (bytes.error().Kind() == ErrorKind::Permission) {
    return bytes.error();
  }
  return repair(data);
}

Status DiskPersistor::repair(DataInterface& data) {
  Status made = ensureDirectory();
  if (!made) {
    if (made.error().Kind() == ErrorKind::Permission) return made.error();
    FileLock lock(filePath_);
    return write(data);
  }
  // Another process may have written the file since it was read.
  FileLock lock(filePath_);
  Result<std::string> bytes = Files().ReadFile(filePath_);
  if (bytes.ok()) {
    Status decoded = data.Unmarshal(*bytes);
    if (decoded.ok()) {
      remember(*bytes);
      return Ok();
    }
    // The copy has to come first, because the write below replaces the file.
    keepUndecodable(*bytes, decoded.error());
  } else if (bytes.error().Kind() == ErrorKind::Permission) {
    return bytes.error();
  }
  return write(data);
}

Status DiskPersistor::Save(DataInterface& data) {
  (void)ensureDirectory();
  FileLock lock(filePath_);
  return write(data);
}

Status DiskPersistor::Update(DataInterface& data, const std::function<void()>& change) {
  (void)ensureDirectory();
  FileLock lock(filePath_);
  Result<std::string> bytes = Files().ReadFile(filePath_);
  if (bytes.ok()) {
    remember(*bytes);
    Status decoded = data.Unmarshal(*bytes);
    if (!decoded.ok()) keepUndecodable(*bytes, decoded.error());
  } else if (bytes.error().Kind() == ErrorKind::Permission) {
    // Replacing a file we may not read would destroy what it holds.
    return bytes.error();
  }
  // Runs after decoding, so the change lands on top of what other processes wrote to the file.
  change();
  // A file that could not be read passes null, so the comparison is skipped and the file is
  // written.
  return write(data, bytes.ok() ? &*bytes : nullptr);
}

namespace {

// Every writer of the file holds the lock, so a temporary file of it that
// exists now was left by a writer that was killed before its rename.
void removeStaleTemporaries(const std::string& filePath) {
  const std::string directory = parentDirectory(filePath);
  // For `/h/.cf/config.json` the directory is `/h/.cf` and the prefix `.config.json.tmp-`.
  const std::string prefix =
      "." + filePath.substr(directory.empty() ? 0 : directory.size() + 1) + ".tmp-";
  auto names = Files().List(directory.empty() ? "." : directory);
  if (!names) return;
  for (const auto& name : *names) {
    if (name.rfind(prefix, 0) == 0) {
      (void)Files().Remove((directory.empty() ? "" : directory + "/") + name);
    }
  }
}

}  // namespace

Status DiskPersistor::write(DataInterface& data, const std::string* current) {
  Result<std::string> bytes = data.Marshal();
  if (!bytes.ok()) return bytes.error();
  // A change that leaves the file's bytes as they are costs no write.
  if (current != nullptr && *current == *bytes) return Ok();
  removeStaleTemporaries(filePath_);
  Status written = Files().WriteFileAtomic(filePath_, *bytes, kFileMode);
  // After a failed write the earlier bytes stay remembered.
  if (written.ok()) remember(*bytes);
  return written;
}

// A copy that cannot be kept is only logged, and the callers still go on to write.
void DiskPersistor::keepUndecodable(const std::string& bytes, const Error& reason) const {
  std::string copy = CorruptCopyPath();
  Status kept = Files().WriteFileAtomic(copy, bytes, kFileMode);
  if (kept.ok()) {
    trace::Logger().Printf(
        "Configuration file {} could not be decoded ({}); its content was kept in {}", filePath_,
        reason.Text(), copy);
  } else {
    trace::Logger().Printf(
        "Configuration file {} could not be decoded ({}); keeping its content failed: {}",
        filePath_, reason.Text(), kept.error().Text());
  }
}

}  // namespace sdk::configuration
