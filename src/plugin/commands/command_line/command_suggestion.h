// The "Did you mean" line for a command word the table does not hold.
//
// The closest words are those at the smallest edit distance from the typed
// word, counting an insertion, a deletion, a substitution or a swap of two
// neighbouring characters as one step, and only up to two steps: a word
// further from every command gets no suggestion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cs::commands {

// Steps between `a` and `b` (optimal string alignment distance).
std::size_t EditDistance(std::string_view a, std::string_view b);

// The candidates closest to `word` within `maxDistance` steps, in their order.
std::vector<std::string> ClosestWords(std::string_view word,
                                      const std::vector<std::string>& candidates,
                                      std::size_t maxDistance = 2);

// "Did you mean 'clusters'?" or "Did you mean 'a' or 'b'?" ("'a', 'b' or
// 'c'" for more); "" when no candidate is close enough.
std::string SuggestionLine(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace cs::commands
