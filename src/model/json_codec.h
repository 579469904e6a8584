// JSON encoding and decoding of the service records.
//
// Every record of this folder offers the same pair of free functions:
//   OrderedJson ToJSON(const Record&)          keys in the service's order,
//                                              omit-empty keys left out, an
//                                              empty list written as null;
//   DecodeResult FromJSON(const Json&, Record&) unknown keys ignored, missing
//                                              keys and nulls leave the
//                                              default, a value of the wrong
//                                              JSON type fails the whole decode.
// This header adds the same pair for lists, plain strings and "any JSON
// value", and the text-level Encode/Decode/Dump on top. Nothing here throws:
// writing replaces invalid UTF-8 by U+FFFD, reading repairs it the same way.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace model {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The outcome of a decode: success, or the reason the input did not fit.
class [[nodiscard]] DecodeResult {
 public:
  static DecodeResult Ok() { return DecodeResult(); }
  static DecodeResult Fail(std::string reason) {
    DecodeResult result;
    result.failed_ = true;
    result.error_ = std::move(reason);
    return result;
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // The reason of a failed decode; empty after success.
  const std::string& error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

// `value` as JSON text: compact when `indent` is negative, else indented by
// that many blanks per level. Invalid UTF-8 in strings becomes U+FFFD.
std::string Dump(const OrderedJson& value, int indent = -1);

// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
std::string RepairUTF8(std::string_view text);

// Parses one JSON document (surrounding white space allowed). Invalid UTF-8
// inside strings is repaired first, as the service's own decoder would.
DecodeResult Parse(std::string_view text, Json& out);

// The JSON kind of `value` in words ("string", "number", "object", ...).
std::string KindName(const Json& value);

inline OrderedJson ToJSON(const std::string& value) { return value; }
inline OrderedJson ToJSON(const Json& value) { return OrderedJson(value); }

DecodeResult FromJSON(const Json& in, std::string& out);
// "Any JSON value": copies the document.
DecodeResult FromJSON(const Json& in, Json& out);

// A list: null when empty, otherwise an array of the elements.
template <typename T>
OrderedJson ToJSON(const std::vector<T>& list) {
  if (list.empty()) return nullptr;
  OrderedJson out = OrderedJson::array();
  for (const auto& element : list) out.push_back(ToJSON(element));
  return out;
}

// A list from an array; null gives an empty list, a null element a default one.
template <typename T>
DecodeResult FromJSON(const Json& in, std::vector<T>& out) {
  if (in.is_null()) {
    out.clear();
    return DecodeResult::Ok();
  }
  if (!in.is_array()) {
    return DecodeResult::Fail("json: cannot unmarshal " + KindName(in) + " into a list");
  }
  std::vector<T> decoded;
  decoded.reserve(in.size());
  for (const auto& element : in) {
    T value{};
    if (auto result = FromJSON(element, value); !result) return result;
    decoded.push_back(std::move(value));
  }
  out = std::move(decoded);
  return DecodeResult::Ok();
}

// A value as JSON text (compact unless `indent` >= 0).
template <typename T>
std::string Encode(const T& value, int indent = -1) {
  return Dump(ToJSON(value), indent);
}

// Fills `out` from JSON text.
template <typename T>
DecodeResult Decode(std::string_view text, T& out) {
  Json document;
  if (auto result = Parse(text, document); !result) return result;
  return FromJSON(document, out);
}

// nlohmann-json finds the conversions `to_json` / `from_json` of each record
// (declared next to it) by argument-dependent lookup, so `Json(record)`,
// `json.get_to(record)` and the REST client's JSON targets follow the rules
// above; `from_json` reports a failed decode as the library's type_error.
// Lists of records convert the same way, an empty one to null.
template <typename T>
void to_json(Json& out, const std::vector<T>& list) {
  out = Json(ToJSON(list));
}

template <typename T>
void from_json(const Json& in, std::vector<T>& list) {
  if (auto result = FromJSON(in, list); !result) {
    throw Json::type_error::create(302, result.error(), nullptr);
  }
}

}  // namespace model
