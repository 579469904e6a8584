// Field-by-field encoding and decoding shared by the record files of this
// folder (not for use outside it). A record file describes its fields once
// with a generic visitor, `[](auto& record, auto& field) { field("id",
// record.ID); ... }`, and EncodeRecord/DecodeRecord run it in either
// direction, so the key order of writing is the order of the description.
// Reading goes through the decoder of json_decoder.h: RecordOf finds the
// field of a key by running the same description.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/json_codec.h"

namespace model::detail {

enum class Omit { Never, WhenEmpty };

template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<std::vector<T>> : std::true_type {};

template <typename T>
bool IsEmptyValue(const T& value) {
  if constexpr (std::is_same_v<T, std::string> || IsList<T>::value) {
    return value.empty();
  } else if constexpr (std::is_same_v<T, bool>) {
    return !value;
  } else if constexpr (std::is_integral_v<T>) {
    return value == 0;
  } else {
    return false;  // a nested record is never left out
  }
}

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
    if (omit == Omit::WhenEmpty && IsEmptyValue(value)) return;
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

// The decoder's view of a record: its name and its field list.
template <typename RecordT, typename Fields>
class RecordOf final : public RecordType {
 public:
  RecordOf(const char* name, const Fields& fields) : RecordType(name), fields_(fields) {}

  Slot Field(void* record, std::string_view key) const override {
    Slot found;
    auto match = [&](const char* name, auto& value, Omit = Omit::Never) {
      if (found.type == nullptr && key == name) {
        found = Slot{&value, &ValueTypeOf<std::decay_t<decltype(value)>>(), name};
      }
    };
    fields_(*static_cast<RecordT*>(record), match);
    return found;
  }

  // The object EncodeRecord makes, written as text.
  void Write(const void* record, JsonTextWriter& out) const override {
    out.BeginObject();
    auto write = [&out](const char* name, const auto& value, Omit omit = Omit::Never) {
      if (omit == Omit::WhenEmpty && IsEmptyValue(value)) return;
      out.Key(name);
      ValueTypeOf<std::decay_t<decltype(value)>>().Write(&value, out);
    };
    fields_(*static_cast<const RecordT*>(record), write);
    out.EndObject();
  }

 private:
  Fields fields_;
};

}  // namespace model::detail

// Defines RecordTypeOf and FromJSON of `Type`, named `name` in messages,
// over its field list.
#define MODEL_RECORD_DECODING(Type, name, fields)                                           \
  const detail::RecordType& RecordTypeOf(const Type*) {                                     \
    static const detail::RecordOf<Type, std::decay_t<decltype(fields)>> type(name, fields); \
    return type;                                                                            \
  }                                                                                         \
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
