// A record's text as a listing or detail line shows it.
//
// GetDisplayParameter gives "-" for the empty text; otherwise the text with
// blanks trimmed from both ends, then leading tabs removed.
#pragma once

#include <string>
#include <string_view>

namespace cs::commands {

std::string GetDisplayParameter(std::string_view value);

}  // namespace cs::commands
