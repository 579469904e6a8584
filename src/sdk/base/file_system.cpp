// The file-system seam; the disk implementation is file_system_posix.cpp.
#include "sdk/base/file_system.h"

namespace sdk {

namespace {
FileSystem* current = nullptr;
}

FileSystem& Files() {
  static DiskFileSystem disk;
  return current != nullptr ? *current : disk;
}

void SetFiles(FileSystem* files) { current = files; }

}  // namespace sdk
