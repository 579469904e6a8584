// ReleaseAtExit: a value the process gives back only when it ends.
//
// The last large value of a short-lived command, such as the 10,000
// records of a listing it has just printed, is some 160,000 allocations.
// Freeing them one by one, just before the process ends and its whole heap
// goes at once anyway, took 7 % of a `clusters --json` run. Such a value is
// moved here and never destroyed: it stays reachable (a leak checker counts
// it as in use) until the process's end releases it with everything else.
//
// Only for values whose destruction does nothing but free memory (records,
// strings, lists of them), never for files, locks or buffered output. Each
// call keeps one more value, so it suits what a command holds once, at its
// end, not a loop.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

namespace sdk {

namespace released_at_exit_detail {

// The values kept, reachable from here until the process ends.
inline std::vector<void*>& kept() {
  static auto* values = new std::vector<void*>();
  return *values;
}

}  // namespace released_at_exit_detail

template <typename T>
void ReleaseAtExit(T&& value) {
  static_assert(!std::is_lvalue_reference_v<T>, "ReleaseAtExit takes the value (std::move)");
  released_at_exit_detail::kept().push_back(new T(std::move(value)));
}

}  // namespace sdk
