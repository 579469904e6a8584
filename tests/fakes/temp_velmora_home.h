// TempVelmoraHome: a fresh temporary directory installed as VELMORA_HOME
// in a private environment (ScopedEnvironment) for the lifetime of the
// object, so configuration code under test reads and writes only there.
// The directory and everything below it is removed at the end.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "fakes/scoped_environment.h"

namespace fakes {

class TempVelmoraHome {
 public:
  explicit TempVelmoraHome(std::map<std::string, std::string> variables = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cs-home-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    variables["VELMORA_HOME"] = root_;
    environment_ = std::make_unique<ScopedEnvironment>(std::move(variables));
  }
  ~TempVelmoraHome() {
    environment_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempVelmoraHome(const TempVelmoraHome&) = delete;
  TempVelmoraHome& operator=(const TempVelmoraHome&) = delete;

  // The value of VELMORA_HOME, the parent of ".velmora".
  const std::string& Root() const { return root_; }
  // A path below Root()/.velmora.
  std::string Path(const std::string& relative) const { return root_ + "/.velmora/" + relative; }
  ScopedEnvironment& Environment() { return *environment_; }

  // Helpers for checking what the code under test left on disk.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  static void Write(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }
  // Permission bits of a file or directory, or -1 when it does not exist.
  static int Mode(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return -1;
    return static_cast<int>(info.st_mode & 07777);
  }

 private:
  std::string root_;
  std::unique_ptr<ScopedEnvironment> environment_;
};

}  // namespace fakes
