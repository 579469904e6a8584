// Field-by-field encoding and decoding shared by the record files of this
// folder (not for use outside it). A record file describes its fields once
// with a generic visitor, `[](auto& record, auto& field) { field("id",
// record.ID); ... }`, and EncodeRecord/DecodeRecord run it in either
// direction, so the key order of writing is the order of the description.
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

std::string TypeMismatch(const Json& value, const char* record, const char* key,
                         const char* expected);

class FieldReader {
 public:
  FieldReader(const Json& in, const char* record) : in_(in), record_(record) {}

  template <typename T>
  void operator()(const char* key, T& value, Omit = Omit::Never) {
    if (!result_) return;
    auto found = in_.find(key);
    if (found == in_.end() || found->is_null()) return;
    result_ = decodeValue(*found, key, value);
  }

  DecodeResult result() const { return result_; }

 private:
  template <typename T>
  DecodeResult decodeValue(const Json& in, const char* key, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!in.is_boolean()) return DecodeResult::Fail(TypeMismatch(in, record_, key, "boolean"));
      value = in.get<bool>();
      return DecodeResult::Ok();
    } else if constexpr (std::is_integral_v<T>) {
      if (in.is_number_unsigned()) {
        auto number = in.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
          value = static_cast<T>(number);
          return DecodeResult::Ok();
        }
      } else if (in.is_number_integer()) {
        auto number = in.get<std::int64_t>();
        if (number >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
            number <= static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
          value = static_cast<T>(number);
          return DecodeResult::Ok();
        }
      }
      return DecodeResult::Fail(TypeMismatch(in, record_, key, "integer"));
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!in.is_string()) return DecodeResult::Fail(TypeMismatch(in, record_, key, "string"));
      value = in.get<std::string>();
      return DecodeResult::Ok();
    } else {
      return FromJSON(in, value);
    }
  }

  const Json& in_;
  const char* record_;
  DecodeResult result_ = DecodeResult::Ok();
};

template <typename Record, typename Fields>
OrderedJson EncodeRecord(const Record& record, const Fields& fields) {
  OrderedJson out = OrderedJson::object();
  FieldWriter writer(out);
  fields(record, writer);
  return out;
}

DecodeResult NotAnObject(const Json& in, const char* record);

template <typename Record, typename Fields>
DecodeResult DecodeRecord(const Json& in, Record& record, const char* name, const Fields& fields) {
  if (in.is_null()) return DecodeResult::Ok();
  if (!in.is_object()) return NotAnObject(in, name);
  // Decode into a copy so that a failed decode leaves the record untouched.
  Record decoded = record;
  FieldReader reader(in, name);
  fields(decoded, reader);
  DecodeResult result = reader.result();
  if (result) record = std::move(decoded);
  return result;
}

}  // namespace model::detail

// Defines the nlohmann-json conversions of `Type` over its ToJSON/FromJSON.
#define MODEL_JSON_CONVERSIONS(Type)                                           \
  void to_json(Json& out, const Type& record) { out = Json(ToJSON(record)); }  \
  void to_json(OrderedJson& out, const Type& record) { out = ToJSON(record); } \
  void from_json(const Json& in, Type& record) {                               \
    if (auto result = FromJSON(in, record); !result) {                         \
      throw Json::type_error::create(302, result.error(), nullptr);            \
    }                                                                          \
  }
