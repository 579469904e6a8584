// The file-system seam; the disk implementation is file_system_posix.cpp.
#include "sdk/base/file_system.h"

namespace sdk {

Result<std::string> FileSystem::ReadFilePrefix(const std::string& path,
                                               std::size_t maxBytes) const {
  auto content = ReadFile(path);
  // The size test matters: resize would pad a shorter file with zero bytes. A failed read passes
  // through unchanged.
  if (content && content->size() > maxBytes) content->resize(maxBytes);
  return content;
}

Result<std::optional<std::string>> FileSystem::ReadRegularFilePrefix(const std::string& path,
                                                                     std::size_t maxBytes) const {
  // The empty optional means "not a file to read" and is a success, distinct from an error.
  if (IsDirectory(path)) return std::optional<std::string>();
  auto content = ReadFilePrefix(path, maxBytes);
  if (!content) return content.error();
  return std::optional<std::string>(std::move(*content));
}

namespace {
FileSystem* current = nullptr;
}

FileSystem& Files() {
  static DiskFileSystem disk;
  return current != nullptr ? *current : disk;
}

// The pointer is borrowed, so the object must live until it is replaced; nullptr brings the disk
// back.
void SetFiles(FileSystem* files) { current = files; }

}  // namespace sdk
