// Field-by-field encoding and decoding of records. A record file describes
// its fields once with a generic visitor, `[](auto& record, auto& field) {
// field("id", record.ID); ... }`, and JSON_RECORD_TYPE makes from it the
// record's RecordType (json_decoder.h): the decoder finds the field of a key
// through it, and the writer runs the same description, so the key order of
// writing is the order of the description. A field passed Omit::WhenEmpty
// is left out of the text when its value is empty (false, 0, "", no
// elements); a nested record is never left out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "sdk/base/ascii_run.h"
#include "sdk/json/json_decoder.h"

namespace sdk::json {

enum class Omit { Never, WhenEmpty };

template <typename T>
bool IsEmptyValue(const T& value) {
  if constexpr (std::is_same_v<T, std::string> || IsVector<T>::value) {
    return value.empty();
  } else if constexpr (std::is_same_v<T, bool>) {
    return !value;
  } else if constexpr (std::is_integral_v<T>) {
    return value == 0;
  } else {
    return false;  // a nested record is never left out
  }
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
    for (const Entry& entry : entries_) {
      plainNames_ =
          plainNames_ && PrintableAsciiRunExcept(entry.name, '"', '\\') == entry.name.size();
    }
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

  // The record as a JSON object, the fields in the order of the description.
  void Write(const void* record, JsonTextWriter& out) const override {
    out.BeginObject();
    const bool plain = plainNames_;
    // The name comes as the description's literal, so its length is a
    // constant and its copy a fixed move.
    auto write = [&out, plain](const auto& name, const auto& value, Omit omit = Omit::Never) {
      using T = std::decay_t<decltype(value)>;
      using Name = std::remove_cvref_t<decltype(name)>;
      if (omit == Omit::WhenEmpty && IsEmptyValue(value)) return;
      std::string_view key;
      if constexpr (std::is_array_v<Name>) {
        key = std::string_view(name, std::extent_v<Name> - 1);
      } else {
        key = name;
      }
      if (plain) {
        out.PlainKey(key);
      } else {
        out.Key(key);
      }
      // The scalars straight to the writer: most fields are strings, and a
      // long listing writes hundreds of thousands of them.
      if constexpr (std::is_same_v<T, std::string>) {
        out.String(value);
      } else if constexpr (std::is_same_v<T, bool>) {
        out.Boolean(value);
      } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        out.Integer(value);
      } else if constexpr (std::is_integral_v<T>) {
        out.Unsigned(value);
      } else {
        ValueTypeOf<T>().Write(&value, out);
      }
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
  bool plainNames_ = true;  // no name needs an escape
};

}  // namespace sdk::json

// Defines `const sdk::json::RecordType& RecordTypeOf(const Type*)`, the
// record type of `Type` named `name` in messages, over its field list. Use
// it in the namespace of `Type`, where the decoder looks the function up.
#define JSON_RECORD_TYPE(Type, name, fields)                                                     \
  const ::sdk::json::RecordType& RecordTypeOf(const Type*) {                                     \
    static const ::sdk::json::RecordOf<Type, std::decay_t<decltype(fields)>> type(name, fields); \
    return type;                                                                                 \
  }
