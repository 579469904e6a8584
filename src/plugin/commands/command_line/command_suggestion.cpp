/*
 * Finds the command words nearest to a mistyped one and phrases them as a question. SuggestionLine
 * takes its words from ClosestWords, which skips candidates of too different a length and measures
 * the others with EditDistance. Characters are compared byte by byte, so upper and lower case
 * differ.
 */
#include "plugin/commands/command_line/command_suggestion.h"

#include <algorithm>

namespace cs::commands {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the dynamic programme: two back for the swap step.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  // Row zero: building the first j characters of b from nothing takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
      // For "lsit" against "list", at i = 3 and j = 3 the pairs "si" and "is" cross, so the cost
      // is before[1] + 1 = 1 instead of two substitutions.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // After both swaps `previous` is the row just finished, `before` the one above it, and
    // `current` the oldest, free to overwrite. This is why the result is read from `previous`,
    // which also holds for an empty a.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::vector<std::string> ClosestWords(std::string_view word,
                                      const std::vector<std::string>& candidates,
                                      std::size_t maxDistance) {
  std::vector<std::string> closest;
  // Starts one past the limit, so the first accepted candidate always becomes the best.
  std::size_t best = maxDistance + 1;
  for (const auto& candidate : candidates) {
    // A length difference alone is that many steps; skipping those words
    // also keeps a huge argument from costing a huge table.
    const std::size_t lengthGap = word.size() > candidate.size() ? word.size() - candidate.size()
                                                                 : candidate.size() - word.size();
    if (lengthGap > maxDistance) continue;
    const std::size_t distance = EditDistance(word, candidate);
    if (distance > maxDistance) continue;
    // A strictly closer word discards those kept so far, and a tie is added: distances 2, 1, 1
    // leave the last two.
    if (distance < best) {
      best = distance;
      closest.clear();
    }
    if (distance == best) closest.push_back(candidate);
  }
  return closest;
}

std::string SuggestionLine(std::string_view word, const std::vector<std::string>& candidates) {
  const auto closest = ClosestWords(word, candidates);
  if (closest.empty()) return "";
  std::string line = "Did you mean ";
  for (std::size_t i = 0; i < closest.size(); ++i) {
    if (i > 0) line += i + 1 == closest.size() ? " or " : ", ";
    line += "'" + closest[i] + "'";
  }
  return line + "?";
}

}  // namespace cs::commands
