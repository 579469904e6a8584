// JSON encoding and decoding of the service records.
//
// Every record of this folder is described once by its field list and
// offers `RecordTypeOf(const Record*)`, through which the JSON layer
// (sdk/json) reads and writes it: keys in the service's order, omit-empty
// keys left out, an empty list written as null; unknown keys ignored,
// missing keys and nulls leave the default, a value of the wrong JSON type
// fails the whole decode. This header adds the text-level entry points the
// rest of the program uses, for records, lists of them, strings and "any
// JSON value" (sdk::json::Value). Nothing here throws: writing replaces
// invalid UTF-8 by U+FFFD, reading repairs it the same way.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "sdk/base/result.h"
#include "sdk/base/utf8.h"
#include "sdk/json/codec.h"
#include "sdk/json/value.h"
#include "sdk/json/value_parser.h"

namespace model {

// `value` as JSON text on `out`: compact when `indent` is negative, else
// indented by that many blanks per level; written as it goes.
template <typename T>
void WriteJSON(std::ostream& out, const T& value, int indent = -1,
               sdk::json::Escapes escapes = sdk::json::Escapes::kJson) {
  if constexpr (std::is_same_v<T, sdk::json::Value>) {
    sdk::json::JsonTextWriter writer(out, indent, escapes);
    sdk::json::WriteValue(writer, value);
  } else {
    sdk::json::Write(out, value, indent, escapes);
  }
}

// A value as JSON text (compact unless `indent` >= 0).
template <typename T>
std::string Encode(const T& value, int indent = -1) {
  std::ostringstream text;
  WriteJSON(text, value, indent);
  return text.str();
}

// "Any JSON value" from text: the whole text must be one JSON value (white
// space around it allowed); invalid UTF-8 inside strings is repaired first.
sdk::Status ParseAny(std::string_view text, sdk::json::Value& out);

// Fills `out` from JSON text; a failed decode leaves `out` as it was.
// `only` limits the fields (sdk/json/codec.h).
template <typename T>
sdk::Status Decode(std::string_view text, T& out, const sdk::json::FieldSet* only = nullptr) {
  if constexpr (std::is_same_v<T, sdk::json::Value>) {
    return ParseAny(text, out);
  } else {
    return sdk::json::Decode(text, out, only);
  }
}

// The same for a text that arrives in pieces (sdk/json/codec.h); "any JSON
// value" is gathered whole first.
template <typename T>
sdk::Status DecodeFrom(sdk::ByteSource& source, T& out, const sdk::json::FieldSet* only = nullptr) {
  if constexpr (std::is_same_v<T, sdk::json::Value>) {
    std::string text;
    for (;;) {
      sdk::Result<std::string_view> piece = source.Next();
      if (!piece.ok()) return piece.error();
      if (piece->empty()) break;
      text.append(*piece);
    }
    return ParseAny(text, out);
  } else {
    return sdk::json::DecodeFrom(source, out, only);
  }
}

}  // namespace model
