// EscapeControls: text from outside the program made safe for a terminal.
//
// Names, states, messages and error bodies come from the service or from
// files; written raw, an escape sequence among them could move the cursor,
// retitle the window, hide earlier output or fake a prompt. Every C0 control
// except tab and line feed, DEL, and every C1 control are shown in a visible
// form instead: a byte below 0x80 or a stray byte 0x80-0x9F (not part of a
// UTF-8 sequence) as "\xHH", the UTF-8 encoding of U+0080-U+009F as
// "\u00HH". A carriage return right before a line feed is dropped, so a
// CRLF line end shows as the line break it is. Everything else, invalid
// UTF-8 included, passes unchanged. The escaped form is printable, so
// escaping twice changes nothing more.
//
// The colour functions of color.h emit their sequences in a marked form that
// outside text cannot carry; a sequence that merely looks like theirs is
// escaped like any other control. What becomes of the marked ones:
//   kEscape  removed, so the text shows uncoloured;
//   kKeep    the terminal's colour sequences while colour output is on,
//            removed while it is off: the output boundary, which the
//            terminal UI, its tables and prompts apply to every line;
//   kMarked  kept marked, for text that is coloured again (ColorizeBold) or
//            passes the boundary later (table cells, measured first).
#pragma once

#include <string>
#include <string_view>

namespace sdk::terminal {

enum class OwnColors { kEscape, kKeep, kMarked };

std::string EscapeControls(std::string_view text, OwnColors colors = OwnColors::kEscape);
// The same appended to `out`, for lines built from many pieces.
void AppendEscapedControls(std::string& out, std::string_view text,
                           OwnColors colors = OwnColors::kEscape);

}  // namespace sdk::terminal
