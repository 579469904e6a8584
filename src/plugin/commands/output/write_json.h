// --json output: a service record (anything model::ToJSON accepts) written
// indented by four blanks per level, without a line break after it, as it
// goes, so a long listing never exists as a document. Controls a terminal
// acts on (DEL and C1 included) are escaped.
#pragma once

#include "model/json_codec.h"
#include "sdk/terminal/ui.h"

namespace cs::commands {

template <typename T>
void WriteJSON(const T& value, sdk::terminal::UI& ui) {
  model::WriteJSON(ui.Writer(), value, 4, sdk::json::Escapes::kAllControls);
  ui.Writer().flush();
}

}  // namespace cs::commands
