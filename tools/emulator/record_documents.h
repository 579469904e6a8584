// The service records as nlohmann-json documents, for the emulator, which
// edits its seed and answers as documents. The program itself has no such
// documents: the records are read and written by sdk/json, and these
// conversions go through that same text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "model/json_codec.h"
#include "sdk/base/result.h"
#include "sdk/base/utf8.h"

namespace emulator {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// `value` as JSON text: compact when `indent` is negative, else indented;
// invalid UTF-8 in strings becomes U+FFFD.
inline std::string Dump(const OrderedJson& value, int indent = -1) {
  return value.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}
inline std::string Dump(const Json& value, int indent = -1) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// One JSON document from text (invalid UTF-8 repaired first).
inline sdk::Status Parse(std::string_view text, Json& out) {
  Json parsed = Json::parse(sdk::RepairUTF8(text), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return sdk::Error("invalid JSON", sdk::ErrorKind::Decode);
  out = std::move(parsed);
  return sdk::Ok();
}

// A record (or a list of them) as the program writes it: keys in the
// service's order, omit-empty keys left out, an empty list as null.
template <typename T>
OrderedJson ToJSON(const T& record) {
  return OrderedJson::parse(model::Encode(record));
}

// A record from a document by the program's decoding rules.
template <typename T>
sdk::Status FromJSON(const Json& in, T& record) {
  return model::Decode(Dump(in), record);
}

}  // namespace emulator
