#include "sdk/json/json_writer.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

#include "sdk/base/ascii_run.h"
#include "sdk/base/utf8.h"
#include "sdk/json/float_text.h"

namespace sdk::json {
namespace {

constexpr size_t kBuffer = 256 * 1024;

constexpr char kHex[] = "0123456789abcdef";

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

}  // namespace

JsonTextWriter::JsonTextWriter(std::ostream& out, int indent, Escapes escapes)
    : out_(out),
      indent_(indent),
      escapes_(escapes),
      buffer_(new char[kBuffer]),
      cursor_(buffer_.get()),
      limit_(buffer_.get() + kBuffer) {}

JsonTextWriter::~JsonTextWriter() { Flush(); }

void JsonTextWriter::Flush() {
  if (cursor_ == buffer_.get()) return;
  out_.write(buffer_.get(), cursor_ - buffer_.get());
  cursor_ = buffer_.get();
}

void JsonTextWriter::putLong(std::string_view text) {
  Flush();
  if (text.size() >= kBuffer) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  std::memcpy(cursor_, text.data(), text.size());
  cursor_ += text.size();
}

void JsonTextWriter::longLine(size_t width) {
  if (lineBreak_.size() < width + kIndentBlock) {
    lineBreak_ = '\n' + std::string(width + kIndentBlock, ' ');
  }
  put(std::string_view(lineBreak_.data(), width));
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
  put(value ? std::string_view("true") : std::string_view("false"));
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

size_t JsonTextWriter::putSpecial(std::string_view text, bool allControls) {
  // The longest form of one character: a \u00xx escape.
  room(6);
  const auto escape = [this](unsigned code) {
    std::memcpy(cursor_, "\\u00", 4);
    cursor_[4] = kHex[code >> 4];
    cursor_[5] = kHex[code & 0xf];
    cursor_ += 6;
  };
  const auto pair = [this](char second) {
    cursor_[0] = '\\';
    cursor_[1] = second;
    cursor_ += 2;
  };
  const auto byte = static_cast<unsigned char>(text[0]);
  if (byte >= 0x80) {
    const std::size_t length = sdk::DecodeUTF8(text, 0).length;
    if (length == 0) {
      std::memcpy(cursor_, "\xEF\xBF\xBD", 3);
      cursor_ += 3;
      return brokenPiece(text, 0);
    }
    // Past the repair a C1 control is always the two bytes C2 80 to C2 9F.
    const auto second = static_cast<unsigned char>(text[1]);
    if (allControls && byte == 0xc2 && second <= 0x9f) {
      escape(second);
    } else {
      std::memcpy(cursor_, text.data(), length);
      cursor_ += length;
    }
    return length;
  }
  switch (byte) {
    case '"':
      pair('"');
      break;
    case '\\':
      pair('\\');
      break;
    case '\b':
      pair('b');
      break;
    case '\f':
      pair('f');
      break;
    case '\n':
      pair('n');
      break;
    case '\r':
      pair('r');
      break;
    case '\t':
      pair('t');
      break;
    default:
      if (byte < 0x20 || (allControls && byte == 0x7f)) {
        escape(byte);
      } else {
        *cursor_++ = static_cast<char>(byte);
      }
  }
  return 1;
}

void JsonTextWriter::putQuoted(std::string_view text, bool allControls) {
  put('"');
  while (!text.empty()) {
    size_t run;
    if (static_cast<size_t>(limit_ - cursor_) >= text.size() + 8) {
      // Checked and copied in one pass.
      run = sdk::CopyPrintableAsciiRunExcept(text, '"', '\\', cursor_);
      cursor_ += run;
    } else {
      run = sdk::PrintableAsciiRunExcept(text, '"', '\\');
      put(text.substr(0, run));
    }
    text.remove_prefix(run);
    if (!text.empty()) text.remove_prefix(putSpecial(text, allControls));
  }
  put('"');
}

void JsonTextWriter::String(std::string_view value) {
  beforeValue();
  putQuoted(value, escapes_ == Escapes::kAllControls);
}

void JsonTextWriter::BeginObject() {
  beforeValue();
  put('{');
  empty_.push_back(true);
}

void JsonTextWriter::Key(std::string_view name) {
  beforeKey();
  putQuoted(name, false);
  put(indent_ < 0 ? std::string_view(":") : std::string_view(": "));
  afterKey_ = true;
}

void JsonTextWriter::end(char bracket) {
  bool wasEmpty = empty_.back();
  empty_.pop_back();
  if (!wasEmpty) newLine(empty_.size());
  put(bracket);
}

void JsonTextWriter::EndObject() { end('}'); }

void JsonTextWriter::BeginArray() {
  beforeValue();
  put('[');
  empty_.push_back(true);
}

void JsonTextWriter::EndArray() { end(']'); }

}  // namespace sdk::json
