// EscapeControls: text from outside the program made safe for a terminal.
//
// Names, states, messages and error bodies come from the service or from
// files; written raw, an escape sequence among them could move the cursor,
// retitle the window, hide earlier output or fake a prompt. Every C0 control
// except tab and line feed, DEL, and every C1 control are shown in a visible
// form instead: a byte below 0x80 or a stray byte 0x80-0x9F (not part of a
// UTF-8 sequence) as "\xHH", the UTF-8 encoding of U+0080-U+009F as
// "\u00HH". Everything else, invalid UTF-8 included, passes unchanged. The
// escaped form is printable, so escaping twice changes nothing more.
//
// The terminal UI and its tables call this on every line they write. With
// OwnColors::kKeep, and only while colour output is on, the exact sequences
// the colour functions of color.h emit (ESC "[1;<digits>m" and ESC "[0m")
// pass; the colour functions escape the text they wrap, so outside text
// inside a coloured span cannot smuggle one.
#pragma once

#include <string>
#include <string_view>

namespace sdk::terminal {

enum class OwnColors { kEscape, kKeep };

std::string EscapeControls(std::string_view text, OwnColors colors = OwnColors::kEscape);

}  // namespace sdk::terminal
