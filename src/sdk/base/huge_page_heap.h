// GrowHeapInHugePages: readies the heap for a command that is about to
// allocate many megabytes in small pieces, such as the records of a long
// listing kept whole for its --json output.
//
// The heap grows once by `bytes` (address space only: a page counts in the
// resident set when first touched), and that range is offered transparent
// huge pages, so the kernel faults the records in 2 MiB pages instead of
// 4 KiB ones: a tenth of a 10,000-cluster `clusters --json` run was page
// faults. Blocks up to `bytes` come from the heap too rather than from
// mappings of their own, so the list that holds the records lies in the
// same range. The cost is up to one huge page more in the resident set
// (2 MiB), and a heap that later grows in steps of `bytes` of address space.
//
// A hint only: under a sanitizer's allocator, where the heap cannot grow,
// or where the system offers no huge pages, nothing changes and nothing
// fails. Once per process, before the allocations it is for.
#pragma once

#include <cstddef>

namespace sdk {

// The heap room a --json listing asks for: the records of 10,000 clusters
// take some 15 MB, of 50,000 some 75 MB and a list of 30 MB (64 MiB left
// the 50,000-cluster listing 15 % slower than this).
inline constexpr std::size_t kListingHeapBytes = std::size_t{256} << 20;

void GrowHeapInHugePages(std::size_t bytes);

}  // namespace sdk
