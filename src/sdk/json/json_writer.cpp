#include "sdk/json/json_writer.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

#include "sdk/base/utf8.h"
#include "sdk/json/float_text.h"

namespace sdk::json {
namespace {

constexpr size_t kChunk = 64 * 1024;

// Text written unchanged between the quotes: printable ASCII other than
// the quote and the backslash.
bool plain(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

// How many bytes from `at` form one maximal piece of a broken UTF-8
// sequence: a byte that starts no sequence counts alone, a good start takes
// the continuation bytes that fit it. Each such piece is written as one
// U+FFFD, as every writer that repairs text this way does.
std::size_t brokenPiece(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 1;
  }
  std::size_t taken = 1;
  while (taken < length && at + taken < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at + taken]);
    if (taken == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xbf)) break;
    ++taken;
  }
  return taken;
}

// `text` as a quoted JSON string: the quote, the backslash and the C0
// controls escaped (the short forms where JSON has them, else \u00xx),
// everything else as it is, broken UTF-8 as U+FFFD.
void quote(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      const std::size_t length = sdk::DecodeUTF8(text, i).length;
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        i += brokenPiece(text, i);
      } else {
        out.append(text.data() + i, length);
        i += length;
      }
      continue;
    }
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
        } else {
          out += static_cast<char>(byte);
        }
    }
    ++i;
  }
  out += '"';
}

// The text of a floating number: the digits of DigitsOf (float_text.h) in
// plain notation with at least one decimal ("100.0", "0.001") while the
// decimal point falls within 15 digits of the first one and no more than 4
// places before it, otherwise in exponent notation with a signed exponent
// of at least two digits ("1e+21", "1.5e-07"). Zero keeps its sign ("-0.0").
void appendFloat(double value, std::string& out) {
  if (std::signbit(value)) {
    out += '-';
    value = -value;
  }
  if (value == 0) {
    out += "0.0";
    return;
  }
  const FloatDigits decimal = DigitsOf(value);
  const std::string& digits = decimal.digits;
  // value = 0.digits * 10^n
  const int k = static_cast<int>(digits.size());
  const int n = k + decimal.exponent;
  constexpr int kMinExponent = -4, kMaxExponent = 15;
  if (k <= n && n <= kMaxExponent) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= kMaxExponent) {
    out.append(digits, 0, static_cast<std::size_t>(n));
    out += '.';
    out.append(digits, static_cast<std::size_t>(n));
  } else if (kMinExponent < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    int shown = n - 1;
    out += shown < 0 ? "e-" : "e+";
    if (shown < 0) shown = -shown;
    if (shown < 10) out += '0';
    out += fmt::format_int(shown).c_str();
  }
}

// `quoted` (a JSON string as written) with DEL and the C1 controls as \u
// escapes. Past the writer's repair the text is valid UTF-8, so a C1
// control is always the two bytes C2 80 to C2 9F.
void escapeAllControls(std::string_view quoted, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < quoted.size(); ++i) {
    const auto byte = static_cast<unsigned char>(quoted[i]);
    unsigned code = 0x100;
    if (byte == 0x7f) {
      code = byte;
    } else if (byte == 0xc2 && i + 1 < quoted.size()) {
      const auto next = static_cast<unsigned char>(quoted[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {
        code = next;
        ++i;
      }
    }
    if (code == 0x100) {
      out += quoted[i];
    } else {
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xf];
    }
  }
}

}  // namespace

JsonTextWriter::JsonTextWriter(std::ostream& out, int indent, Escapes escapes)
    : out_(out), indent_(indent), escapes_(escapes) {
  buffer_.resize(kChunk + 4096);
}

JsonTextWriter::~JsonTextWriter() { Flush(); }

void JsonTextWriter::Flush() {
  if (used_ == 0) return;
  out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

void JsonTextWriter::maybeFlush() {
  if (used_ >= kChunk) Flush();
}

void JsonTextWriter::makeRoom(size_t bytes) {
  Flush();
  if (bytes > buffer_.size()) buffer_.resize(bytes);
}

void JsonTextWriter::put(std::string_view text) {
  if (text.size() > buffer_.size() - used_) makeRoom(text.size());
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

void JsonTextWriter::put(char c) {
  if (used_ == buffer_.size()) makeRoom(1);
  buffer_[used_++] = c;
}

void JsonTextWriter::newLine(size_t depth) {
  if (indent_ < 0) return;
  // One piece of a prepared line break and indentation per line.
  size_t width = depth * static_cast<size_t>(indent_);
  if (lineBreak_.size() < width + 1) lineBreak_ = '\n' + std::string(width, ' ');
  put(std::string_view(lineBreak_.data(), width + 1));
}

void JsonTextWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;  // the top-level value
  if (!empty_.back()) put(',');
  empty_.back() = false;
  newLine(empty_.size());
}

void JsonTextWriter::Null() {
  beforeValue();
  put("null");
}

void JsonTextWriter::Boolean(bool value) {
  beforeValue();
  put(value ? "true" : "false");
}

void JsonTextWriter::Integer(std::int64_t value) {
  beforeValue();
  const fmt::format_int digits(value);
  put(std::string_view(digits.data(), digits.size()));
}

void JsonTextWriter::Unsigned(std::uint64_t value) {
  beforeValue();
  const fmt::format_int digits(value);
  put(std::string_view(digits.data(), digits.size()));
}

void JsonTextWriter::Float(double value) {
  beforeValue();
  if (std::isfinite(value)) {
    std::string text;
    appendFloat(value, text);
    put(text);
  } else {
    put("null");
  }
}

void JsonTextWriter::String(std::string_view value) {
  beforeValue();
  if (plain(value)) {
    put('"');
    put(value);
    put('"');
  } else {
    std::string quoted;
    quote(value, quoted);
    if (escapes_ == Escapes::kAllControls) {
      std::string shown;
      escapeAllControls(quoted, shown);
      put(shown);
    } else {
      put(quoted);
    }
  }
  maybeFlush();
}

void JsonTextWriter::BeginObject() {
  beforeValue();
  put('{');
  empty_.push_back(true);
}

void JsonTextWriter::Key(std::string_view name) {
  if (!empty_.back()) put(',');
  empty_.back() = false;
  newLine(empty_.size());
  if (plain(name)) {
    put('"');
    put(name);
    put('"');
  } else {
    std::string quoted;
    quote(name, quoted);
    put(quoted);
  }
  if (indent_ < 0) {
    put(':');
  } else {
    put(": ");
  }
  afterKey_ = true;
}

void JsonTextWriter::end(char bracket) {
  bool wasEmpty = empty_.back();
  empty_.pop_back();
  if (!wasEmpty) newLine(empty_.size());
  put(bracket);
  maybeFlush();
}

void JsonTextWriter::EndObject() { end('}'); }

void JsonTextWriter::BeginArray() {
  beforeValue();
  put('[');
  empty_.push_back(true);
}

void JsonTextWriter::EndArray() { end(']'); }

}  // namespace sdk::json
