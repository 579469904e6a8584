#include "sdk/json/json_decoder.h"

#include <fmt/format.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "sdk/base/utf8.h"

namespace sdk::json {
namespace {

using Json = nlohmann::json;

// A character of the text as a message shows it: printable ASCII as it
// is, anything else as \xNN.
std::string shownToken(std::string_view token) {
  std::string out;
  for (char c : token) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += fmt::format("\\x{:02x}", byte);
    }
  }
  return out;
}

// Line and column (both from 1) of byte `offset` in `text`.
std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t offset) {
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {line, offset - lineStart + 1};
}

// The SAX handler: a stack of the records and lists being filled.
class Handler {
 public:
  // `firstMismatch` non-null: forgiving; `only` non-null: limited fields
  // (see DecodeText).
  Handler(std::string_view text, Slot root, std::string* firstMismatch, const FieldSet* only)
      : text_(text), root_(root), only_(only), firstMismatch_(firstMismatch) {}

  bool null() {
    Slot slot = take();
    if (skipping_ > 0 || slot.type == nullptr) return true;
    // A null leaves the value as it is; only a list at the top is emptied.
    if (rootTaken_ && stack_.empty() && slot.type->List()) slot.type->List()->Clear(slot.target);
    return true;
  }
  bool boolean(bool value) {
    return scalar("boolean",
                  [&](const Slot& slot) { return slot.type->Boolean(slot.target, value); });
  }
  bool number_integer(std::int64_t value) {
    return scalar("number",
                  [&](const Slot& slot) { return slot.type->Integer(slot.target, value); });
  }
  bool number_unsigned(std::uint64_t value) {
    return scalar("number",
                  [&](const Slot& slot) { return slot.type->Unsigned(slot.target, value); });
  }
  bool number_float(double, const std::string&) {
    return scalar("number", [](const Slot&) { return false; });
  }
  bool string(std::string_view value) {
    if (value.size() > kMaxStringBytes) return tooLong();
    return scalar("string",
                  [&](const Slot& slot) { return slot.type->String(slot.target, value); });
  }
  bool binary(Json::binary_t&) {
    return scalar("binary", [](const Slot&) { return false; });
  }

  bool start_object(std::size_t) {
    Slot slot = take();
    if (skipping_ > 0 || slot.type == nullptr) return startSkip();
    const RecordType* record = slot.type->Record();
    // Forgiving, the object is skipped.
    if (record == nullptr) return fail(slot, "object") && startSkip();
    // Only the top-level records are limited to the wanted fields.
    const bool top = stack_.empty() || (stack_.size() == 1 && stack_.back().list != nullptr);
    stack_.push_back(Frame{slot.target, record, nullptr, Slot{}, top && only_ != nullptr});
    return true;
  }
  bool key(std::string_view name) {
    if (name.size() > kMaxStringBytes) return tooLong();
    if (skipping_ > 0) return true;
    Frame& frame = stack_.back();
    frame.pending =
        frame.filtered && !only_->Has(name) ? Slot{} : frame.record->Field(frame.target, name);
    return true;
  }
  bool end_object() { return end(); }

  bool start_array(std::size_t) {
    Slot slot = take();
    if (skipping_ > 0 || slot.type == nullptr) return startSkip();
    const ListType* list = slot.type->List();
    if (list == nullptr) return fail(slot, "array") && startSkip();
    list->Clear(slot.target);
    stack_.push_back(Frame{slot.target, nullptr, list, Slot{}, false});
    return true;
  }
  bool end_array() { return end(); }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) {
    parserText_ = error.what();
    // The parser counts every character it read, the end of the text too:
    // the offending one is the last.
    std::string what;
    size_t offset = 0;
    if (position == 0 || position > text_.size()) {
      offset = text_.size();
      what = "the text ends before the value is complete";
    } else {
      offset = position - 1;
      what = fmt::format("unexpected '{}'", shownToken(text_.substr(offset, 1)));
    }
    auto [line, column] = lineAndColumn(text_, offset);
    error_ = fmt::format("invalid JSON at line {}, column {}: {}", line, column, what);
    return false;
  }

  // Where the event about to be delivered starts in the text, when the
  // parser tells (see reserveAhead).
  void at(size_t offset) { offset_ = offset; }

  const std::string& error() const { return error_; }
  const std::string& parserText() const { return parserText_; }
  // Whether a value was refused (the decode fails whatever parser reads).
  bool refusedValue() const { return !error_.empty(); }

 private:
  struct Frame {
    void* target;
    const RecordType* record;  // set for an object
    const ListType* list;      // set for an array
    Slot pending;              // where the value after the last key goes
    bool filtered;             // a top-level record limited to `only_`
  };

  // Where the value that starts now goes.
  Slot take() {
    if (skipping_ > 0) return Slot{};
    if (stack_.empty()) {
      rootTaken_ = true;
      return root_;
    }
    Frame& frame = stack_.back();
    if (frame.list != nullptr) {
      if (stack_.size() == 1) reserveAhead(frame);
      return Slot{frame.list->Append(frame.target), &frame.list->Element(), nullptr};
    }
    Slot slot = frame.pending;
    frame.pending = Slot{};
    return slot;
  }

  // A listing of 10,000 records grown by doubling holds the old array
  // beside one twice its size while moving, and ends with room for 16,384:
  // megabytes for nothing. Once the top-level list is full, the text read
  // so far says how long an element is, and the list is sized for the rest.
  void reserveAhead(const Frame& frame) const {
    constexpr size_t kFirstEstimateAt = 64;
    const size_t size = frame.list->Size(frame.target);
    if (offset_ == 0 || size < kFirstEstimateAt || size < frame.list->Capacity(frame.target)) {
      return;
    }
    const size_t expected = size * text_.size() / offset_;
    frame.list->Reserve(frame.target, std::max(expected + expected / 32, size + size / 4));
  }

  template <typename Store>
  bool scalar(std::string_view kind, const Store& store) {
    Slot slot = take();
    if (skipping_ > 0 || slot.type == nullptr) return true;
    if (store(slot)) return true;
    return fail(slot, kind);
  }

  // A value its slot does not take: the end of the decode, or, when
  // forgiving, noted once and skipped (true).
  bool fail(const Slot& slot, std::string_view kind) {
    const char* record = nullptr;
    if (slot.key != nullptr && !stack_.empty() && stack_.back().record != nullptr) {
      record = stack_.back().record->Name();
    }
    std::string message = slot.type->Mismatch(kind, record, record ? slot.key : nullptr);
    if (firstMismatch_ == nullptr) {
      error_ = std::move(message);
      return false;
    }
    if (firstMismatch_->empty()) *firstMismatch_ = std::move(message);
    return true;
  }

  // A string or key beyond kMaxStringBytes, worded where it ends when the
  // parser tells.
  bool tooLong() {
    const std::string what = fmt::format("a string longer than {} MiB", kMaxStringBytes >> 20);
    if (offset_ == 0) {
      error_ = "invalid JSON: " + what;
    } else {
      auto [line, column] = lineAndColumn(text_, std::min(offset_, text_.size()));
      error_ = fmt::format("invalid JSON at line {}, column {}: {}", line, column, what);
    }
    return false;
  }

  bool startSkip() {
    ++skipping_;
    return true;
  }

  bool end() {
    if (skipping_ > 0) {
      --skipping_;
      return true;
    }
    stack_.pop_back();
    return true;
  }

  std::string_view text_;
  size_t offset_ = 0;
  Slot root_;
  const FieldSet* only_;
  bool rootTaken_ = false;
  std::vector<Frame> stack_;
  int skipping_ = 0;  // depth inside a value that goes nowhere
  std::string error_;
  std::string parserText_;
  std::string* firstMismatch_;
};

// Whether `text` holds an escape that may stand for half a surrogate pair
// ("\\uD800" to "\\uDFFF").
bool holdsSurrogateEscape(std::string_view text) {
  for (size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at + 2)) {
    if (text.substr(at + 1, 2) == "uD" || text.substr(at + 1, 2) == "ud") return true;
  }
  return false;
}

// RapidJSON's reader in front of the handler: the same events in the same
// order. Numbers split as nlohmann's do (negative integers signed, others
// unsigned, anything else floating).
class FastEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FastEvents> {
 public:
  // `checkSurrogates`: the text escapes surrogates, so every string is
  // looked at (see holdsSurrogate).
  FastEvents(Handler& handler, const rapidjson::MemoryStream& stream, bool checkSurrogates)
      : handler_(handler), stream_(stream), checkSurrogates_(checkSurrogates) {}

  bool Null() { return handler_.null(); }
  bool Bool(bool value) { return handler_.boolean(value); }
  bool Int(int value) { return handler_.number_integer(value); }
  bool Uint(unsigned value) { return handler_.number_unsigned(value); }
  bool Int64(std::int64_t value) { return handler_.number_integer(value); }
  bool Uint64(std::uint64_t value) { return handler_.number_unsigned(value); }
  bool Double(double value) { return handler_.number_float(value, std::string()); }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (checkSurrogates_ && holdsSurrogate(text, length)) return false;
    handler_.at(stream_.Tell());
    return handler_.string(std::string_view(text, length));
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (checkSurrogates_ && holdsSurrogate(text, length)) return false;
    handler_.at(stream_.Tell());
    return handler_.key(std::string_view(text, length));
  }
  bool StartObject() {
    handler_.at(stream_.Tell());
    return handler_.start_object(0);
  }
  bool EndObject(rapidjson::SizeType) { return handler_.end_object(); }
  bool StartArray() { return handler_.start_array(0); }
  bool EndArray(rapidjson::SizeType) { return handler_.end_array(); }

 private:
  // RapidJSON turns a lone low-surrogate escape ("\\uDC00") into the bytes
  // of a surrogate code point, which is not UTF-8 and which nlohmann
  // refuses: such text goes to the reference parser. UTF-8 never holds
  // ED A0-BF.
  static bool holdsSurrogate(const char* text, size_t length) {
    const char* end = text + length;
    for (const char* at = text;
         (at = static_cast<const char*>(std::memchr(at, '\xED', static_cast<size_t>(end - at))));) {
      if (++at < end && static_cast<unsigned char>(*at) >= 0xA0) return true;
    }
    return false;
  }

  Handler& handler_;
  const rapidjson::MemoryStream& stream_;
  bool checkSurrogates_;
};

// The fast pass: Ok, the handler's refusal of a value, or nothing when the
// reader refused the text (the reference parser reads it then). Text that
// is not UTF-8 goes straight to the reference parser: one quick check of
// the whole text is cheaper than the reader validating each string.
std::optional<sdk::Status> fastDecode(std::string_view text, Slot root, std::string* firstMismatch,
                                      const FieldSet* only) {
  if (!sdk::IsValidUTF8(text)) return std::nullopt;
  Handler handler(text, root, firstMismatch, only);
  rapidjson::Reader reader;
  rapidjson::MemoryStream stream(text.data(), text.size());
  FastEvents events(handler, stream, holdsSurrogateEscape(text));
  // Iterative: nesting depth costs heap, not stack. Stop when done: what
  // follows the first value is not looked at.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;
  if (!reader.Parse<kFlags>(stream, events).IsError()) return sdk::Ok();
  if (handler.refusedValue()) return sdk::Error(handler.error(), sdk::ErrorKind::Decode);
  return std::nullopt;
}

}  // namespace

std::string TypeMismatch(std::string_view kind, const char* record, const char* key,
                         const char* expected) {
  return fmt::format("json: cannot unmarshal {} into field {}.{} of type {}", kind, record, key,
                     expected);
}

std::string ScalarMismatch(std::string_view kind, const char* record, const char* key,
                           const char* expected) {
  if (record != nullptr && key != nullptr) return TypeMismatch(kind, record, key, expected);
  const bool vowel = std::string_view("aeiou").find(expected[0]) != std::string_view::npos;
  return fmt::format("json: cannot unmarshal {} into {} {}", kind, vowel ? "an" : "a", expected);
}

std::string RecordType::Mismatch(std::string_view kind, const char*, const char*) const {
  return fmt::format("json: cannot unmarshal {} into a record of type {}", kind, name_);
}

std::string ListType::Mismatch(std::string_view kind, const char*, const char*) const {
  return fmt::format("json: cannot unmarshal {} into a list", kind);
}

bool FieldSet::Has(std::string_view key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

sdk::Status DecodeText(std::string_view text, Slot root, std::string* parserText, JsonParser parser,
                       std::string* firstMismatch, const FieldSet* only) {
  if (parser == JsonParser::kFast) {
    if (std::optional<sdk::Status> decoded = fastDecode(text, root, firstMismatch, only)) {
      return *std::move(decoded);
    }
    // The reference pass reads the whole text again.
    if (firstMismatch != nullptr) firstMismatch->clear();
  }
  Handler handler(text, root, firstMismatch, only);
  bool parsed = Json::sax_parse(text.begin(), text.end(), &handler, Json::input_format_t::json,
                                /*strict=*/false);
  if (parsed) return sdk::Ok();
  if (parserText != nullptr) *parserText = handler.parserText();
  return sdk::Error(handler.error(), sdk::ErrorKind::Decode);
}

}  // namespace sdk::json
