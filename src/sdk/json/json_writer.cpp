#include "sdk/json/json_writer.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace sdk::json {
namespace {

constexpr size_t kChunk = 64 * 1024;

// Text that nlohmann-json writes unchanged between the quotes: printable
// ASCII other than the quote and the backslash. Anything else takes the
// library's own escaping.
bool plain(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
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
  buffer_.reserve(kChunk + 4096);
}

JsonTextWriter::~JsonTextWriter() { Flush(); }

void JsonTextWriter::Flush() {
  if (buffer_.empty()) return;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void JsonTextWriter::maybeFlush() {
  if (buffer_.size() >= kChunk) Flush();
}

void JsonTextWriter::newLine(size_t depth) {
  if (indent_ < 0) return;
  // One append of a prepared line break and indentation per line.
  size_t width = depth * static_cast<size_t>(indent_);
  if (lineBreak_.size() < width + 1) lineBreak_ = '\n' + std::string(width, ' ');
  buffer_.append(lineBreak_.data(), width + 1);
}

void JsonTextWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;  // the top-level value
  if (!empty_.back()) buffer_ += ',';
  empty_.back() = false;
  newLine(empty_.size());
}

void JsonTextWriter::Null() {
  beforeValue();
  buffer_ += "null";
}

void JsonTextWriter::Boolean(bool value) {
  beforeValue();
  buffer_ += value ? "true" : "false";
}

void JsonTextWriter::Integer(std::int64_t value) {
  beforeValue();
  buffer_ += fmt::format_int(value).c_str();
}

void JsonTextWriter::Unsigned(std::uint64_t value) {
  beforeValue();
  buffer_ += fmt::format_int(value).c_str();
}

void JsonTextWriter::String(std::string_view value) {
  beforeValue();
  if (plain(value)) {
    buffer_ += '"';
    buffer_ += value;
    buffer_ += '"';
  } else {
    const std::string quoted = nlohmann::json(std::string(value))
                                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (escapes_ == Escapes::kAllControls) {
      escapeAllControls(quoted, buffer_);
    } else {
      buffer_ += quoted;
    }
  }
  maybeFlush();
}

void JsonTextWriter::BeginObject() {
  beforeValue();
  buffer_ += '{';
  empty_.push_back(true);
}

void JsonTextWriter::Key(std::string_view name) {
  if (!empty_.back()) buffer_ += ',';
  empty_.back() = false;
  newLine(empty_.size());
  buffer_ += '"';
  buffer_.append(name.data(), name.size());
  if (indent_ < 0) {
    buffer_.append("\":", 2);
  } else {
    buffer_.append("\": ", 3);
  }
  afterKey_ = true;
}

void JsonTextWriter::end(char bracket) {
  bool wasEmpty = empty_.back();
  empty_.pop_back();
  if (!wasEmpty) newLine(empty_.size());
  buffer_ += bracket;
  maybeFlush();
}

void JsonTextWriter::EndObject() { end('}'); }

void JsonTextWriter::BeginArray() {
  beforeValue();
  buffer_ += '[';
  empty_.push_back(true);
}

void JsonTextWriter::EndArray() { end(']'); }

}  // namespace sdk::json
