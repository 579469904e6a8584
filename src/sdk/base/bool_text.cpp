/*
 * Compares the text exactly with the true forms, then the false ones; nullopt lets a caller tell
 * unrecognised text from a false.
 */
#include "sdk/base/bool_text.h"

namespace sdk {

std::optional<bool> ParseBoolText(std::string_view text) {
  static constexpr std::string_view yes[] = {"1", "t", "T", "TRUE", "true", "True"};
  static constexpr std::string_view no[] = {"0", "f", "F", "FALSE", "false", "False"};
  for (auto form : yes) {
    if (text == form) return true;
  }
  for (auto form : no) {
    if (text == form) return false;
  }
  return std::nullopt;
}

}  // namespace sdk
