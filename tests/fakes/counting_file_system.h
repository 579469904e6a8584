// CountingFileSystem: the disk, installed as sdk::Files() for the lifetime
// of the object, counting per path what the code under test asked of it:
// reads, atomic writes and directory queries or creations. Use it to check
// how often a file is read or written, not what it holds.
//
//   fakes::TempVelmoraHome home;
//   fakes::CountingFileSystem files;
//   ... code under test ...
//   EXPECT_EQ(files.Reads(path), 1);
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "sdk/base/file_system.h"

namespace fakes {

class CountingFileSystem : public sdk::DiskFileSystem {
 public:
  CountingFileSystem() { sdk::SetFiles(this); }
  ~CountingFileSystem() override { sdk::SetFiles(nullptr); }
  CountingFileSystem(const CountingFileSystem&) = delete;
  CountingFileSystem& operator=(const CountingFileSystem&) = delete;

  sdk::Result<std::string> ReadFile(const std::string& path) const override {
    count(reads_, path);
    return DiskFileSystem::ReadFile(path);
  }
  sdk::Status WriteFileAtomic(const std::string& path, const std::string& content,
                              unsigned mode) override {
    count(writes_, path);
    return DiskFileSystem::WriteFileAtomic(path, content, mode);
  }
  bool IsDirectory(const std::string& path) const override {
    count(directories_, path);
    return DiskFileSystem::IsDirectory(path);
  }
  sdk::Status MakeDirectories(const std::string& path, unsigned mode) override {
    count(directories_, path);
    return DiskFileSystem::MakeDirectories(path, mode);
  }

  int Reads(const std::string& path) const { return get(reads_, path); }
  int Writes(const std::string& path) const { return get(writes_, path); }
  // Queries and creations of the directory `path`.
  int DirectoryCalls(const std::string& path) const { return get(directories_, path); }
  int AllDirectoryCalls() const {
    std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [path, calls] : directories_) total += calls;
    return total;
  }

 private:
  void count(std::map<std::string, int>& counts, const std::string& path) const {
    std::lock_guard lock(mutex_);
    ++counts[path];
  }
  int get(const std::map<std::string, int>& counts, const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = counts.find(path);
    return found == counts.end() ? 0 : found->second;
  }

  mutable std::mutex mutex_;
  mutable std::map<std::string, int> reads_;
  std::map<std::string, int> writes_;
  mutable std::map<std::string, int> directories_;
};

}  // namespace fakes
