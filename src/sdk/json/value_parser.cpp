#include "sdk/json/value_parser.h"

#include <fmt/format.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sdk/base/text_parsing.h"

namespace sdk::json {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Line and column (both from 1, counting bytes) of `offset` in `text`.
std::pair<std::size_t, std::size_t> lineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {line, offset - lineStart + 1};
}

sdk::Error malformed(std::string_view text, std::size_t offset, std::string_view what) {
  auto [line, column] = lineAndColumn(text, offset);
  return sdk::Error(fmt::format("invalid JSON at line {}, column {}: {}", line, column, what),
                    sdk::ErrorKind::Decode);
}

// What stands at `offset` for a message: printable ASCII as it is, any
// other byte as \xNN, the end of the text in words.
sdk::Error unexpectedAt(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) {
    return malformed(text, text.size(), "the text ends before the value is complete");
  }
  const auto byte = static_cast<unsigned char>(text[offset]);
  const std::string shown =
      byte >= 0x20 && byte < 0x7f ? std::string(1, text[offset]) : fmt::format("\\x{:02x}", byte);
  return malformed(text, offset, fmt::format("unexpected '{}'", shown));
}

// Folds the members of an object that repeat a key into the first of
// them, which takes the last value.
void foldRepeatedKeys(Value::Object& members) {
  if (members.size() < 2) return;
  std::vector<bool> repeated(members.size(), false);
  bool any = false;
  auto fold = [&](std::size_t first, std::size_t later) {
    members[first].value = std::move(members[later].value);
    repeated[later] = true;
    any = true;
  };
  constexpr std::size_t kFewMembers = 16;
  if (members.size() <= kFewMembers) {
    for (std::size_t i = 1; i < members.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (!repeated[j] && members[j].key == members[i].key) {
          fold(j, i);
          break;
        }
      }
    }
  } else {
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      auto [at, added] = first.emplace(members[i].key, i);
      if (!added) fold(at->second, i);
    }
  }
  if (!any) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!repeated[i]) {
      if (kept != i) members[kept] = std::move(members[i]);
      ++kept;
    }
  }
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept), members.end());
}

// The reader's events into a tree of values. A refusal of the handler's
// own (too deep, too long, a lone surrogate) is kept as its message.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
 public:
  Builder(std::string_view text, const rapidjson::MemoryStream& stream, const ValueLimits& limits)
      : text_(text), stream_(stream), limits_(limits) {}

  bool Null() { return add(Value()); }
  bool Bool(bool value) { return add(Value(value)); }
  bool Int(int value) { return add(Value(value)); }
  bool Uint(unsigned value) { return add(Value(value)); }
  bool Int64(std::int64_t value) { return add(Value(value)); }
  bool Uint64(std::uint64_t value) { return add(Value(value)); }
  bool Double(double value) { return number(value); }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (!acceptable(text, length)) return false;
    return add(Value(std::string(text, length)));
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (!acceptable(text, length)) return false;
    open_.back().key.assign(text, length);
    return true;
  }
  bool StartObject() { return open(Value::EmptyObject()); }
  bool EndObject(rapidjson::SizeType) {
    foldRepeatedKeys(open_.back().value.AsObject());
    return close();
  }
  bool StartArray() { return open(Value::EmptyArray()); }
  bool EndArray(rapidjson::SizeType) { return close(); }

  Value Take() { return std::move(root_); }
  const std::optional<sdk::Error>& Refusal() const { return refusal_; }

 private:
  struct Open {
    Value value;
    std::string key;  // the key of the member that comes next, in an object
  };

  // The number the reader has just passed is read again from its text
  // with ParseFloat (from_chars), which rounds correctly. The reader's own
  // full-precision conversion misreads a zero with a large exponent
  // ("0e308" came back as -6e-269), and its quick one can be an ulp off.
  // Where ParseFloat has no answer the number is beyond a double's range:
  // one too large is refused as the reader refuses 1e400 ("31e308" gets
  // past its check); one too small is the reader's zero.
  bool number(double quick) {
    const std::size_t end = stream_.Tell();
    std::size_t start = end;
    while (start > 0 && std::strchr("0123456789+-.eE", text_[start - 1]) != nullptr) --start;
    if (const auto exact = ParseFloat(text_.substr(start, end - start))) return add(Value(*exact));
    if (!std::isfinite(quick) || std::fabs(quick) >= 1) {
      return refuse("a number too large for a double", end - start);
    }
    return add(Value(quick));
  }

  bool add(Value value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (Open& parent = open_.back(); parent.value.IsArray()) {
      parent.value.AsArray().push_back(std::move(value));
    } else {
      parent.value.AsObject().emplace_back(std::move(parent.key), std::move(value));
      parent.key.clear();
    }
    return true;
  }

  bool open(Value container) {
    if (open_.size() >= limits_.maxDepth) {
      // Where the bracket that goes one level too deep stands.
      return refuse(fmt::format("the value nests deeper than {} levels", limits_.maxDepth), 1);
    }
    open_.push_back(Open{std::move(container), std::string()});
    return true;
  }

  bool close() {
    Value done = std::move(open_.back().value);
    open_.pop_back();
    return add(std::move(done));
  }

  // A string or key within the bound that stands for no lone surrogate.
  // The reader checks raw bytes, so surrogate code points (ED A0..BF)
  // come only from an escape it let through.
  bool acceptable(const char* text, std::size_t length) {
    if (length > limits_.maxStringBytes) {
      return refuse(fmt::format("a string longer than {} bytes", limits_.maxStringBytes));
    }
    const char* end = text + length;
    for (const char* at = text;
         (at = static_cast<const char*>(std::memchr(at, '\xED', static_cast<size_t>(end - at))));) {
      if (++at < end && static_cast<unsigned char>(*at) >= 0xA0) {
        return refuse("an escape stands for a lone surrogate");
      }
    }
    return true;
  }

  // Fails the parse at the reader's position, `back` bytes before it.
  bool refuse(std::string_view what, std::size_t back = 0) {
    refusal_ = malformed(text_, stream_.Tell() - back, what);
    return false;
  }

  std::string_view text_;
  const rapidjson::MemoryStream& stream_;
  const ValueLimits& limits_;
  std::vector<Open> open_;
  Value root_;
  std::optional<sdk::Error> refusal_;
};

sdk::Result<Value> parse(std::string_view text, std::size_t* end, const ValueLimits& limits) {
  const std::size_t skipped = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::string_view body = text.substr(skipped);
  rapidjson::MemoryStream stream(body.data(), body.size());
  Builder builder(body, stream, limits);
  rapidjson::Reader reader;
  // Strings are checked to be UTF-8 as they are read (anything else
  // outside them is malformed anyway). Stopping after the value leaves
  // what follows to the caller: the reader would take a NUL byte there
  // for the end of the text.
  constexpr unsigned kFlags =
      rapidjson::kParseValidateEncodingFlag | rapidjson::kParseStopWhenDoneFlag;
  const rapidjson::ParseResult parsed = reader.Parse<kFlags>(stream, builder);
  if (parsed.IsError()) {
    if (builder.Refusal()) return *builder.Refusal();
    if (parsed.Code() == rapidjson::kParseErrorNumberTooBig) {
      return malformed(body, parsed.Offset(), "a number too large for a double");
    }
    return unexpectedAt(body, parsed.Offset());
  }
  std::size_t after = stream.Tell();
  if (end != nullptr) {
    *end = skipped + after;
  } else {
    while (after < body.size() && (body[after] == ' ' || body[after] == '\t' ||
                                   body[after] == '\n' || body[after] == '\r')) {
      ++after;
    }
    if (after < body.size()) return unexpectedAt(body, after);
  }
  return builder.Take();
}

}  // namespace

sdk::Result<Value> ParseValue(std::string_view text, const ValueLimits& limits) {
  return parse(text, nullptr, limits);
}

sdk::Result<Value> ParseValuePrefix(std::string_view text, std::size_t* end,
                                    const ValueLimits& limits) {
  return parse(text, end, limits);
}

}  // namespace sdk::json
