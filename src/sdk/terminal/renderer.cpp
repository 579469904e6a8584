/*
 * Walks a StyledText's marks in order and copies the characters between them, putting a colour
 * sequence at each mark. The public functions consult ColorOutputOn and append just the characters
 * while it is off; the helpers in the unnamed namespace don't check it, so their caller must.
 */
#include "sdk/terminal/renderer.h"

#include <fmt/format.h>

#include "sdk/terminal/color.h"

namespace sdk::terminal {

namespace {

// Where every colour ends.
constexpr const char* kColourEnd = "\x1b[0m";

void appendStart(std::string& out, Color color) {
  out += "\x1b[1;";
  out += fmt::format_int(color).c_str();
  out += 'm';
}

void appendMark(std::string& out, Color color) {
  if (color == StyledText::Mark::kEnd) {
    out += kColourEnd;
  } else {
    appendStart(out, color);
  }
}

void appendColoured(std::string& out, const StyledText& text) {
  const std::string& characters = text.Text();
  size_t from = 0;
  for (const auto& mark : text.Marks()) {
    // Marks have to come in ascending position, since a mark before `from` would wrap this
    // unsigned length. For "abcd" with marks at 1 and 3, the pieces are "a", "bc" and then "d".
    out.append(characters, from, mark.at - from);
    appendMark(out, mark.color);
    from = mark.at;
  }
  out.append(characters, from);
}

}  // namespace

std::string Render(const StyledText& text) {
  std::string out;
  AppendRendered(out, text);
  return out;
}

void AppendRendered(std::string& out, const StyledText& text) {
  if (text.Marks().empty() || !ColorOutputOn()) {
    out += text.Text();
    return;
  }
  appendColoured(out, text);
}

void AppendRenderedBold(std::string& out, const StyledText& text, Color color) {
  if (!ColorOutputOn()) {
    out += text.Text();
    return;
  }
  appendStart(out, ValidColor(color));
  appendColoured(out, text);
  out += kColourEnd;
}

BoldEdges BoldEdgesOf(Color color) {
  BoldEdges edges;
  if (!ColorOutputOn()) return edges;
  appendStart(edges.start, ValidColor(color));
  edges.end = kColourEnd;
  return edges;
}

}  // namespace sdk::terminal
