#include "sdk/terminal/visible_width.h"

#include "sdk/base/ascii_run.h"
#include "sdk/base/utf8.h"

namespace sdk::terminal {

size_t VisibleWidth(std::string_view text) {
  // Plain ASCII, by far the most common cell, is one column a byte.
  size_t i = AsciiRun(text);
  size_t width = i;
  while (i < text.size()) {
    const size_t length = DecodeUTF8(text, i).length;
    if (length == 0) {
      width += 1;
      i += 1;
      continue;
    }
    width += length == 3 ? 2 : 1;
    i += length;
  }
  return width;
}

}  // namespace sdk::terminal
