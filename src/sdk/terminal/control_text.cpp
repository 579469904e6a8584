#include "sdk/terminal/control_text.h"

#include <fmt/format.h>

#include "sdk/base/utf8.h"
#include "sdk/terminal/color.h"

namespace sdk::terminal {

namespace {

// Length of the well-formed UTF-8 sequence of two to four bytes at `i`, or 0.
// Overlong forms count as malformed, so a C1 control cannot hide in one.
size_t utf8Length(std::string_view text, size_t i) {
  const size_t length = DecodeUTF8(text, i).length;
  return length > 1 ? length : 0;
}

// Length of a colour sequence the colour functions emit at `i`, or 0.
size_t ownColorLength(std::string_view text, size_t i) {
  std::string_view rest = text.substr(i);
  if (rest.substr(0, 4) == "\x1b[0m") return 4;
  if (rest.substr(0, 4) != "\x1b[1;") return 0;
  size_t k = 4;
  while (k < rest.size() && k < 7 && rest[k] >= '0' && rest[k] <= '9') ++k;
  if (k == 4 || k >= rest.size() || rest[k] != 'm') return 0;
  return k + 1;
}

bool isC0OrDelete(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

bool needsWork(std::string_view text) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (isC0OrDelete(c) || c >= 0x80) return true;
  }
  return false;
}

}  // namespace

std::string EscapeControls(std::string_view text, OwnColors colors) {
  // Most texts are plain ASCII without controls.
  if (!needsWork(text)) return std::string(text);
  // With colour off no sequence of ours exists, so none is let through.
  if (colors == OwnColors::kKeep && !ColorOutputOn()) colors = OwnColors::kEscape;
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (!isC0OrDelete(c)) {
        out += text[i++];
      } else if (size_t own = colors == OwnColors::kKeep && c == 0x1b ? ownColorLength(text, i) : 0;
                 own > 0) {
        out.append(text.substr(i, own));
        i += own;
      } else {
        out += fmt::format("\\x{:02x}", c);
        ++i;
      }
      continue;
    }
    if (size_t length = utf8Length(text, i); length > 0) {
      auto second = static_cast<unsigned char>(text[i + 1]);
      if (length == 2 && c == 0xC2 && second <= 0x9F) {
        out += fmt::format("\\u{:04x}", second);
      } else {
        out.append(text.substr(i, length));
      }
      i += length;
      continue;
    }
    if (c <= 0x9F) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += text[i];
    }
    ++i;
  }
  return out;
}

}  // namespace sdk::terminal
