/*
 * Judges a JSON text by its first significant byte; blank text passes, while `[1]` or `7` is
 * refused.
 */
#include "sdk/configuration/host_record.h"

namespace sdk::configuration {

bool HoldsObjectOrNull(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const auto first = text.find_first_not_of(" \t\r\n");
  return first == std::string_view::npos || text[first] == '{' || text[first] == 'n';
}

}  // namespace sdk::configuration
