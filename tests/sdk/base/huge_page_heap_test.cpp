#include "sdk/base/huge_page_heap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace sdk {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedHeap = true;
#else
constexpr bool kSanitizedHeap = false;
#endif
#else
constexpr bool kSanitizedHeap = false;
#endif

// The VmFlags of the mapping of this process that holds `address`.
std::string flagsOfMappingAt(std::uintptr_t address) {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= address && address < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

// After the call a large block comes from the heap, below its end, and
// the heap's new top is offered huge pages where the system has them.
TEST(HugePageHeapTest, LargeBlocksComeFromTheGrownHeap) {
  if (kSanitizedHeap) GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
  GrowHeapInHugePages(std::size_t{16} << 20);
  void* block = std::malloc(std::size_t{4} << 20);
  ASSERT_NE(block, nullptr);
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  EXPECT_LT(at, end);  // not a mapping of its own, which lies far above the heap
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(mode, modes);
  if (!modes.empty() && modes.find("[never]") == std::string::npos) {
    EXPECT_NE(flagsOfMappingAt(end - 1).find(" hg"), std::string::npos)
        << flagsOfMappingAt(end - 1);
  }
  std::free(block);
}

}  // namespace
}  // namespace sdk
