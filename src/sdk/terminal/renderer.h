// The renderer: StyledText as the terminal gets it.
//
// The one place colour marks become terminal sequences, and the one place
// the process's colour decision (color.h) is read: with colour on, each
// colour start is ESC "[1;<code>m" and each end ESC "[0m"; with colour off
// only the characters are written. The characters are escaped already
// (StyledText), so nothing else changes on the way out. Everything the
// terminal UI, its tables and prompts write passes here, and so does colour
// output that bypasses the UI (the command-line parser's usage error, the
// trace headings).
#pragma once

#include <string>

#include "sdk/terminal/styled_text.h"

namespace sdk::terminal {

std::string Render(const StyledText& text);
void AppendRendered(std::string& out, const StyledText& text);
// AppendRendered of ColorizeBold(text, color), without making the copy:
// for table cells, which are coloured as they are written.
void AppendRenderedBold(std::string& out, const StyledText& text, Color color);
// What AppendRenderedBold writes before and after the characters of a text
// without colours of its own; both empty while colour is off.
struct BoldEdges {
  std::string start;
  std::string end;
};
BoldEdges BoldEdgesOf(Color color);

}  // namespace sdk::terminal
