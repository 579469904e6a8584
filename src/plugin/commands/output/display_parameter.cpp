/*
 * Trims text for display, with one path for styled values and one for plain text that cuts a view
 * before making the styled copy.
 */
#include "plugin/commands/output/display_parameter.h"

#include <algorithm>
#include <string_view>

namespace cs::commands {

sdk::terminal::StyledText GetDisplayParameter(sdk::terminal::StyledText value) {
  if (value.Empty()) return "-";
  value.TrimFront(' ');
  value.TrimBack(' ');
  value.TrimFront('\t');
  return value;
}

std::string_view DisplayText(std::string_view text) {
  if (text.empty()) return "-";
  const auto trimFront = [&](char c) {
    // For text made up only of `c` the search gives npos, which min turns into the full length, so
    // everything is removed.
    text.remove_prefix(std::min(text.find_first_not_of(c), text.size()));
  };
  // The order matters: " \ta" becomes "a", but "\t a" keeps its blank. Text of blanks alone ends
  // up empty, not "-".
  trimFront(' ');
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  trimFront('\t');
  return text;
}

sdk::terminal::StyledText GetDisplayParameter(const std::string& value) {
  return sdk::terminal::StyledText(DisplayText(value));
}

sdk::terminal::StyledText GetDisplayParameter(const char* value) {
  // Null is shown like the empty text, as "-".
  return GetDisplayParameter(std::string(value != nullptr ? value : ""));
}

}  // namespace cs::commands
