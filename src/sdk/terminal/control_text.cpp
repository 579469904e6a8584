#include "sdk/terminal/control_text.h"

#include "sdk/base/ascii_run.h"
#include "sdk/base/utf8.h"

namespace sdk::terminal {

namespace {

// Length of the well-formed UTF-8 sequence of two to four bytes at `i`, or 0.
// Overlong forms count as malformed, so a C1 control cannot hide in one.
size_t utf8Length(std::string_view text, size_t i) {
  const size_t length = DecodeUTF8(text, i).length;
  return length > 1 ? length : 0;
}

bool isC0OrDelete(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

bool needsWork(std::string_view text) {
  for (char ch : text.substr(PrintableAsciiRun(text))) {
    auto c = static_cast<unsigned char>(ch);
    if (isC0OrDelete(c) || c >= 0x80) return true;
  }
  return false;
}

// `prefix` and the byte as two lower-case hex digits ("\x1b", "\u009b").
void appendHex(std::string& out, std::string_view prefix, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  // Most texts are plain ASCII without controls.
  if (!needsWork(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  AppendEscapedControls(out, text);
  return out;
}

void EscapeControlsInPlace(std::string& text) {
  if (needsWork(text)) text = EscapeControls(text);
}

void AppendEscapedControls(std::string& out, std::string_view text) {
  // Bytes that pass unchanged are copied in runs; `run` starts the pending one.
  size_t run = 0;
  size_t i = 0;
  auto flush = [&] { out.append(text.substr(run, i - run)); };
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80 && !isC0OrDelete(c)) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const size_t length = utf8Length(text, i);
      const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
      if ((length > 0 && !c1) || (length == 0 && c > 0x9F)) {
        i += length > 0 ? length : 1;
        continue;
      }
      flush();
      if (c1) {
        appendHex(out, "\\u00", static_cast<unsigned char>(text[i + 1]));
        i += 2;
      } else {
        appendHex(out, "\\x", c);
        ++i;
      }
      run = i;
      continue;
    }
    flush();
    // A CRLF line end (a service on another system, a file written there)
    // is a line break, not a control to show.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      run = ++i;
      continue;
    }
    appendHex(out, "\\x", c);
    run = ++i;
  }
  flush();
}

}  // namespace sdk::terminal
