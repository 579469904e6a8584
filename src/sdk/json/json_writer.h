// JsonTextWriter: JSON text written straight to a stream, value by value,
// so records can be printed without building a document first. The form is
// fixed, since files and output are compared byte for byte: compact, or
// indented with ": " after keys; strings escape the quote, the backslash
// and the C0 controls (\b \f \n \r \t, else \u00xx in lower case) and
// nothing else, and each broken piece of UTF-8 becomes one U+FFFD. Text
// goes out in pieces of 256 KiB (a long listing's output in a few large
// writes); the destructor writes what is left.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::json {

// Which characters of a string are written as escapes. kJson: the quote,
// the backslash and the C0 controls, as every JSON writer does (the host's
// files are written so). kAllControls: DEL and the C1 controls U+0080 to
// U+009F too, as \u sequences, for JSON that a terminal shows: some
// terminals act on C1 codes as they do on ESC sequences.
enum class Escapes { kJson, kAllControls };

class JsonTextWriter {
 public:
  // `indent` blanks per level; negative writes compact text.
  JsonTextWriter(std::ostream& out, int indent, Escapes escapes = Escapes::kJson);
  ~JsonTextWriter();
  JsonTextWriter(const JsonTextWriter&) = delete;
  JsonTextWriter& operator=(const JsonTextWriter&) = delete;

  void Null();
  void Boolean(bool value);
  void Integer(std::int64_t value);
  void Unsigned(std::uint64_t value);
  // The shortest digits that read back as `value`: "1.0", "0.1", "1e+21",
  // "1.5e-07", "-0.0"; null when it is not finite.
  void Float(double value);
  void String(std::string_view value);
  void BeginObject();
  void Key(std::string_view name);
  // A key known to be printable ASCII without a quote or a backslash (the
  // names of a record description), written as it is. Inline: a record's
  // names are constants, so their copies become fixed moves.
  [[gnu::always_inline]] void PlainKey(std::string_view name) {
    beforeKey();
    if (static_cast<size_t>(limit_ - cursor_) >= name.size() + 4) {
      *cursor_++ = '"';
      std::memcpy(cursor_, name.data(), name.size());
      cursor_ += name.size();
      std::memcpy(cursor_, "\": ", 3);
      cursor_ += indent_ < 0 ? 2 : 3;
    } else {
      put('"');
      put(name);
      put(indent_ < 0 ? std::string_view("\":") : std::string_view("\": "));
    }
    afterKey_ = true;
  }
  void EndObject();
  void BeginArray();
  void EndArray();
  // Hands the buffered text to the stream.
  void Flush();

 private:
  void beforeValue();
  // The line break and indentation of a line at `depth`. They come from a
  // prepared line of blanks, copied a fixed block at a time (the cursor
  // then moves by the width only): most lines are indented by at most a
  // block.
  void newLine(size_t depth) {
    if (indent_ < 0) return;
    const size_t width = depth * static_cast<size_t>(indent_) + 1;
    if (width + kIndentBlock <= lineBreak_.size() &&
        static_cast<size_t>(limit_ - cursor_) >= kIndentBlock && width <= kIndentBlock) {
      std::memcpy(cursor_, lineBreak_.data(), kIndentBlock);
      cursor_ += width;
      return;
    }
    longLine(width);
  }
  void longLine(size_t width);
  // The separator before a key, its line break and indentation.
  void beforeKey() {
    if (!empty_.back()) put(',');
    empty_.back() = false;
    newLine(empty_.size());
  }
  // Closes the innermost object or array with `bracket`.
  void end(char bracket);
  // Appends to the buffer; a piece that does not fit hands the buffer to
  // the stream first, one larger than the buffer goes to the stream as it is.
  void put(std::string_view text) {
    if (text.size() > static_cast<size_t>(limit_ - cursor_)) return putLong(text);
    std::memcpy(cursor_, text.data(), text.size());
    cursor_ += text.size();
  }
  void put(char c) {
    if (cursor_ == limit_) Flush();
    *cursor_++ = c;
  }
  void putLong(std::string_view text);
  // At least `bytes` (a few) free in the buffer.
  void room(size_t bytes) {
    if (static_cast<size_t>(limit_ - cursor_) < bytes) Flush();
  }
  // `text` as a JSON string; `allControls`: DEL and the C1 controls as
  // escapes too (values under Escapes::kAllControls, never keys). Runs of
  // printable ASCII are copied whole; the rest goes one character at a time.
  void putQuoted(std::string_view text, bool allControls);
  // The character at the start of `text` (not printable ASCII, or the
  // quote or the backslash) in its written form; returns the bytes it took.
  size_t putSpecial(std::string_view text, bool allControls);

  static constexpr size_t kIndentBlock = 32;

  std::ostream& out_;
  int indent_;
  Escapes escapes_;
  std::unique_ptr<char[]> buffer_;
  char* cursor_;             // the text not yet written runs from buffer_ to here
  char* limit_;              // the end of the buffer
  std::string lineBreak_;    // "\n" and the deepest indentation so far
  std::vector<char> empty_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace sdk::json
