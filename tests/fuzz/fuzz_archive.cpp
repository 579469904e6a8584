// Archive extraction: the input is a ZIP archive held in memory, unpacked
// the way cluster-config unpacks the downloaded bytes (UnzipBytes), into a
// directory inside a private temporary tree.
//
// Invariants: everything the archive produced lies inside the destination
// directory, nothing else in the tree changed, no symbolic link was made,
// and every directory is 0700 and every file 0600 (they hold credentials).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz_check.h"
#include "plugin/resources/kube_config_download.h"
#include "sdk/base/file_system.h"

namespace {

namespace fs = std::filesystem;

// <tmp>/cs-fuzz-archive-XXXXXX with "box/", which holds the destination
// and a sibling file the archive must not touch.
struct Tree {
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cs-fuzz-archive-XXXXXX";
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "a temporary directory");
    root = pattern;
    box = root + "/box";
    destination = box + "/dest";
    sibling = box + "/sibling";
    fs::create_directories(box);
  }
  ~Tree() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::string root, box, destination, sibling;
};

Tree& tree() {
  static Tree instance;
  return instance;
}

void checkTree(const Tree& t) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(t.box, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string path = it->path().string();
    if (path == t.sibling) continue;
    FUZZ_CHECK(path == t.destination || path.rfind(t.destination + "/", 0) == 0,
               "nothing lands outside the destination");
    struct stat info {};
    FUZZ_CHECK(::lstat(path.c_str(), &info) == 0, "an unpacked entry can be examined");
    FUZZ_CHECK(!S_ISLNK(info.st_mode), "no symbolic link is unpacked");
    const unsigned mode = info.st_mode & 07777;
    FUZZ_CHECK(S_ISDIR(info.st_mode) ? mode == 0700 : mode == 0600, "unpacked entries are private");
  }
  FUZZ_CHECK(!error, "the tree can be walked");
  auto read = sdk::Files().ReadFile(t.sibling);
  FUZZ_CHECK(read.ok() && *read == "untouched", "the sibling file is untouched");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Tree& t = tree();
  std::error_code ignored;
  fs::remove_all(t.destination, ignored);
  FUZZ_CHECK(sdk::Files().WriteFileAtomic(t.sibling, "untouched", 0600).ok(),
             "the sibling is written");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)cs::resources::UnzipBytes(bytes, t.destination);
  checkTree(t);
  return 0;
}
