// --json output: a service record (anything model::ToJSON accepts) written
// indented by four blanks per level, without a line break after it, as it
// goes, so a long listing never exists as a document. Controls a terminal
// acts on (DEL and C1 included) are escaped.
#pragma once

#include <utility>
#include <vector>

#include "model/json_codec.h"
#include "sdk/base/released_at_exit.h"
#include "sdk/terminal/ui.h"

namespace cs::commands {

template <typename T>
void WriteJSON(const T& value, sdk::terminal::UI& ui) {
  model::WriteJSON(ui.Writer(), value, 4, sdk::json::Escapes::kAllControls);
  ui.Writer().flush();
}

// The same for the listing a command ends with: once written, its records
// are left to the end of the process instead of being freed one by one
// (sdk/base/released_at_exit.h).
template <typename T>
void WriteJSONListing(std::vector<T>&& records, sdk::terminal::UI& ui) {
  WriteJSON(records, ui);
  sdk::ReleaseAtExit(std::move(records));
}

}  // namespace cs::commands
