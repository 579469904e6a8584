// Field-by-field encoding and decoding shared by the record files of this
// folder (not for use outside it). A record file describes its fields once
// with a generic visitor, `[](auto& record, auto& field) { field("id",
// record.ID); ... }`, and EncodeRecord/DecodeRecord run it in either
// direction, so the key order of writing is the order of the description.
// Reading goes through the decoder of json_decoder.h: RecordOf finds the
// field of a key by running the same description.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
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
  RecordOf(const char* name, const Fields& fields) : RecordType(name), fields_(fields) {
    // Where each field lies in a record, found once on a default record,
    // so a key is looked up in a table instead of by running the fields.
    // The types are taken when first used: a record may hold its own kind.
    RecordT sample{};
    const char* base = reinterpret_cast<const char*>(&sample);
    // A name listed twice keeps its first field, as a search of the list would.
    auto note = [&](const char* key, auto& value, Omit = Omit::Never) {
      for (const Entry& entry : entries_) {
        if (entry.name == key) return;
      }
      entries_.push_back(Entry{std::string_view(key), reinterpret_cast<const char*>(&value) - base,
                               &ValueTypeOf<std::decay_t<decltype(value)>>, key});
    };
    fields_(sample, note);
  }

  Slot Field(void* record, std::string_view key) const override {
    // Keys mostly come in the order of the fields: the search starts after
    // the last key found.
    const size_t count = entries_.size();
    const size_t start = next_.load(std::memory_order_relaxed);
    size_t found = count;
    for (size_t i = start; i < count; ++i) {
      if (entries_[i].name == key) {
        found = i;
        break;
      }
    }
    if (found == count) {
      for (size_t i = 0; i < start; ++i) {
        if (entries_[i].name == key) {
          found = i;
          break;
        }
      }
    }
    if (found == count) return Slot{};
    next_.store(found + 1 < count ? found + 1 : 0, std::memory_order_relaxed);
    const Entry& entry = entries_[found];
    return Slot{static_cast<char*>(record) + entry.offset, &entry.type(), entry.key};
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
  struct Entry {
    std::string_view name;
    std::ptrdiff_t offset;
    const ValueType& (*type)();
    const char* key;
  };

  Fields fields_;
  std::vector<Entry> entries_;
  mutable std::atomic<size_t> next_{0};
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
