// JSON encoding and decoding of the service records.
//
// Every record of this folder offers the same functions:
//   OrderedJson ToJSON(const Record&)          keys in the service's order,
//                                              omit-empty keys left out, an
//                                              empty list written as null;
//   sdk::Status FromJSON(const Json&, Record&) unknown keys ignored, missing
//                                              keys and nulls leave the
//                                              default, a value of the wrong
//                                              JSON type fails the whole decode;
//   RecordTypeOf(const Record*)                how the JSON layer fills and
//                                              writes it (sdk/json).
// This header adds the same for lists, plain strings and "any JSON value",
// and the text-level Encode/Decode/Dump on top. Nothing here throws:
// writing replaces invalid UTF-8 by U+FFFD, reading repairs it the same way.
// Text decodes in one pass straight into the records (sdk/json/codec.h); a
// document already parsed decodes through the same rules.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/base/result.h"
#include "sdk/base/utf8.h"
#include "sdk/json/codec.h"

namespace model {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// `value` as JSON text: compact when `indent` is negative, else indented by
// that many blanks per level. Invalid UTF-8 in strings becomes U+FFFD.
std::string Dump(const OrderedJson& value, int indent = -1);
std::string Dump(const Json& value, int indent = -1);

// Parses one JSON document (surrounding white space allowed). Invalid UTF-8
// inside strings is repaired first, as the service's own decoder would.
// Malformed text fails with the decoder's message (where, and what).
sdk::Status Parse(std::string_view text, Json& out);

// The JSON kind of `value` in words ("string", "number", "object", ...).
std::string KindName(const Json& value);

inline OrderedJson ToJSON(const std::string& value) { return value; }
inline OrderedJson ToJSON(const Json& value) { return OrderedJson(value); }

sdk::Status FromJSON(const Json& in, std::string& out);
// "Any JSON value": copies the document.
sdk::Status FromJSON(const Json& in, Json& out);

// A list: null when empty, otherwise an array of the elements.
template <typename T>
OrderedJson ToJSON(const std::vector<T>& list) {
  if (list.empty()) return nullptr;
  OrderedJson out = OrderedJson::array();
  for (const auto& element : list) out.push_back(ToJSON(element));
  return out;
}

// A value as JSON text (compact unless `indent` >= 0).
template <typename T>
std::string Encode(const T& value, int indent = -1) {
  return Dump(ToJSON(value), indent);
}

// `value` as JSON text on `out`, byte for byte what Dump(ToJSON(value),
// indent) gives, written as it goes without building the document.
template <typename T>
void WriteJSON(std::ostream& out, const T& value, int indent = -1,
               sdk::json::Escapes escapes = sdk::json::Escapes::kJson) {
  if constexpr (std::is_same_v<T, Json>) {
    out << Dump(value, indent);
  } else {
    sdk::json::Write(out, value, indent, escapes);
  }
}

// Fills `out` from JSON text; a failed decode leaves `out` as it was.
// `only` limits the fields (sdk/json/codec.h).
template <typename T>
sdk::Status Decode(std::string_view text, T& out, const sdk::json::FieldSet* only = nullptr) {
  if constexpr (std::is_same_v<T, Json>) {
    return Parse(text, out);
  } else {
    return sdk::json::Decode(text, out, only);
  }
}

// The same for a text that arrives in pieces (sdk/json/codec.h); "any JSON
// value" is gathered whole first.
template <typename T>
sdk::Status DecodeFrom(sdk::ByteSource& source, T& out, const sdk::json::FieldSet* only = nullptr) {
  if constexpr (std::is_same_v<T, Json>) {
    std::string text;
    for (;;) {
      sdk::Result<std::string_view> piece = source.Next();
      if (!piece.ok()) return piece.error();
      if (piece->empty()) break;
      text.append(*piece);
    }
    return Parse(text, out);
  } else {
    return sdk::json::DecodeFrom(source, out, only);
  }
}

// A list from an array; null gives an empty list, a null element a default one.
template <typename T>
sdk::Status FromJSON(const Json& in, std::vector<T>& out) {
  return Decode(Dump(in), out);
}

// nlohmann-json finds the conversions `to_json` / `from_json` of each record
// (declared next to it) by argument-dependent lookup, so `Json(record)` and
// `json.get_to(record)` follow the rules above; `from_json` reports a failed
// decode as the library's type_error. Lists of records convert the same
// way, an empty one to null.
template <typename T>
void to_json(Json& out, const std::vector<T>& list) {
  out = Json(ToJSON(list));
}

template <typename T>
void from_json(const Json& in, std::vector<T>& list) {
  if (auto result = FromJSON(in, list); !result) {
    throw Json::type_error::create(302, result.error().Text(), nullptr);
  }
}

}  // namespace model
