// The nlohmann-json documents of the service records, made from the same
// field descriptions the JSON layer reads and writes them with
// (sdk/json/record_codec.h); for the record files of this folder only.
#pragma once

#include <type_traits>

#include "model/json_codec.h"
#include "sdk/json/record_codec.h"

namespace model::detail {

using sdk::json::Omit;

template <typename T>
OrderedJson EncodeValue(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
    return value;
  } else {
    return ToJSON(value);
  }
}

class FieldWriter {
 public:
  explicit FieldWriter(OrderedJson& out) : out_(out) {}

  template <typename T>
  void operator()(const char* key, const T& value, Omit omit = Omit::Never) {
    if (omit == Omit::WhenEmpty && sdk::json::IsEmptyValue(value)) return;
    out_[key] = EncodeValue(value);
  }

 private:
  OrderedJson& out_;
};

template <typename Record, typename Fields>
OrderedJson EncodeRecord(const Record& record, const Fields& fields) {
  OrderedJson out = OrderedJson::object();
  FieldWriter writer(out);
  fields(record, writer);
  return out;
}

}  // namespace model::detail

// Defines RecordTypeOf and FromJSON of `Type`, named `name` in messages,
// over its field list.
#define MODEL_RECORD_DECODING(Type, name, fields) \
  JSON_RECORD_TYPE(Type, name, fields)            \
  sdk::Status FromJSON(const Json& in, Type& record) { return Decode(Dump(in), record); }

// Defines the nlohmann-json conversions of `Type` over its ToJSON/FromJSON.
#define MODEL_JSON_CONVERSIONS(Type)                                           \
  void to_json(Json& out, const Type& record) { out = Json(ToJSON(record)); }  \
  void to_json(OrderedJson& out, const Type& record) { out = ToJSON(record); } \
  void from_json(const Json& in, Type& record) {                               \
    if (auto result = FromJSON(in, record); !result) {                         \
      throw Json::type_error::create(302, result.error().Text(), nullptr);     \
    }                                                                          \
  }
