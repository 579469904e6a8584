// JSONNestingWithin: whether a JSON text nests arrays and objects no deeper
// than a limit.
//
// Configuration files are read by several programs and may be damaged or
// planted; a document nested a million levels deep parses, but every later
// recursive walk over it (encoding it again, copying a value) runs out of
// stack. Readers check the text first and treat a deeper document like one
// that does not parse. The scan skips string contents (with their escapes)
// and does not validate anything else.
#pragma once

#include <cstddef>
#include <string_view>

namespace sdk {

inline constexpr std::size_t kMaxConfigNesting = 64;

bool JSONNestingWithin(std::string_view text, std::size_t maxDepth = kMaxConfigNesting);

}  // namespace sdk
