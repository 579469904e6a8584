// A record's text as a listing or detail line shows it.
//
// GetDisplayParameter gives "-" for the empty text; otherwise the text with
// blanks trimmed from both ends, then leading tabs removed. A colour in the
// value stops the trimming at its edge.
#pragma once

#include "sdk/terminal/styled_text.h"

namespace cs::commands {

sdk::terminal::StyledText GetDisplayParameter(sdk::terminal::StyledText value);

}  // namespace cs::commands
