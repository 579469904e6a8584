// A record's text as a listing or detail line shows it.
//
// GetDisplayParameter gives "-" for the empty text; otherwise the text with
// blanks trimmed from both ends, then leading tabs removed. A colour in the
// value stops the trimming at its edge.
#pragma once

#include <string>
#include <string_view>

#include "sdk/terminal/styled_text.h"

namespace cs::commands {

sdk::terminal::StyledText GetDisplayParameter(sdk::terminal::StyledText value);
// The characters GetDisplayParameter shows of plain text, before escaping
// (escaping never makes or takes away a blank or a tab at either end).
std::string_view DisplayText(std::string_view value);
// The same for plain text, trimmed before it is made a StyledText (a
// listing's cells: one copy instead of three).
sdk::terminal::StyledText GetDisplayParameter(const std::string& value);
sdk::terminal::StyledText GetDisplayParameter(const char* value);

}  // namespace cs::commands
