// JsonTextWriter: JSON text written straight to a stream, value by value,
// so records can be printed without building a document first. The form is
// fixed, since files and output are compared byte for byte: compact, or
// indented with ": " after keys; strings escape the quote, the backslash
// and the C0 controls (\b \f \n \r \t, else \u00xx in lower case) and
// nothing else, and each broken piece of UTF-8 becomes one U+FFFD. Text
// goes out in chunks of about 64 KiB; the destructor writes what is left.
#pragma once

#include <cstdint>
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
  void EndObject();
  void BeginArray();
  void EndArray();
  // Hands the buffered text to the stream.
  void Flush();

 private:
  void beforeValue();
  void newLine(size_t depth);
  // Closes the innermost object or array with `bracket`.
  void end(char bracket);
  void maybeFlush();
  // Appends to the buffer, handing it to the stream first when full (a
  // piece larger than the buffer gets a buffer of its size).
  void put(std::string_view text);
  void put(char c);
  void makeRoom(size_t bytes);

  std::ostream& out_;
  int indent_;
  Escapes escapes_;
  std::string buffer_;  // its first used_ bytes are the text not yet written
  size_t used_ = 0;
  std::string lineBreak_;    // "\n" and the deepest indentation so far
  std::vector<char> empty_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace sdk::json
