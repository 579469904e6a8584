#include "sdk/base/huge_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define CS_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CS_SANITIZED_HEAP 1
#endif

namespace sdk {

void GrowHeapInHugePages(std::size_t bytes) {
#if defined(CS_SANITIZED_HEAP) || !defined(__GLIBC__)
  (void)bytes;  // the allocator is not glibc's: its heap is not ours to shape
#else
  if (bytes == 0 || bytes > static_cast<std::size_t>(INT_MAX)) return;
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const int size = static_cast<int>(bytes);
  // Large blocks from the heap as well, and every growth of the heap by at
  // least `bytes` beyond the request.
  if (mallopt(M_MMAP_THRESHOLD, size) != 1 || mallopt(M_TOP_PAD, size) != 1) return;
  // A block larger than all the free memory the heap holds makes it grow
  // now; freed, it stays as room at the top (the heap keeps its pad). Only
  // what the heap grew by is advised: where it could not grow, the block
  // came from elsewhere and nothing is.
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* block = std::malloc(mallinfo2().fordblks + 4096);
  if (block == nullptr) return;
  std::free(block);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const auto failed = static_cast<std::uintptr_t>(-1);
  if (before == failed || end == failed || end <= before) return;
  const std::uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
  if (from >= end) return;
  // Refused (no huge page support, a range the heap does not cover): the
  // heap simply keeps its small pages.
  (void)madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
#endif
}

}  // namespace sdk
