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
// Every string that reaches the terminal UI is outside text in this sense:
// our own colours travel apart from the characters (styled_text.h), so a
// colour sequence inside a string is always shown escaped.
#pragma once

#include <string>
#include <string_view>

namespace sdk::terminal {

std::string EscapeControls(std::string_view text);
// The same appended to `out`, for lines built from many pieces.
void AppendEscapedControls(std::string& out, std::string_view text);
// The same in place; no copy when nothing needs escaping.
void EscapeControlsInPlace(std::string& text);

}  // namespace sdk::terminal
