// Value: one free-form JSON value held in memory, for the files whose
// members are not known in advance (the plug-in's key/value store, message
// catalogs, token claims, answers read member by member).
//
// A number keeps the form it was read or made in: a signed integer, an
// unsigned one or a floating one, so 1 and 1.0 are written back as they
// came. An object keeps its members in the order they were added; a key
// set again keeps its place and takes the new value. Equality compares
// numbers by value across the three forms (1 == 1u == 1.0) and objects
// member by member regardless of order.
//
// Values are parsed by ParseValue (value_parser.h) and written by
// WriteValue below, through the layer's JsonTextWriter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "sdk/json/json_writer.h"

namespace sdk::json {

class Value {
 public:
  enum class Kind : std::uint8_t {
    kNull,
    kBoolean,
    kInteger,   // signed
    kUnsigned,  // non-negative, read without a sign
    kFloat,
    kString,
    kArray,
    kObject,
  };
  struct Member;
  using Array = std::vector<Value>;
  using Object = std::vector<Member>;

  // The constructors are defined below, once Member is complete.
  Value() noexcept;
  Value(std::nullptr_t) noexcept;
  Value(bool value);
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                             !std::is_same_v<T, char>,
                                         int> = 0>
  Value(T value);
  Value(double value);
  Value(const char* text);
  Value(std::string text);
  Value(std::string_view text);
  Value(Array elements);
  Value(Object members);
  // An object of these members: Value{{"a", 1}, {"b", true}}.
  Value(std::initializer_list<Member> members);

  static Value EmptyArray();
  static Value EmptyObject();

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return kind() == Kind::kNull; }
  bool IsBoolean() const { return kind() == Kind::kBoolean; }
  // kInteger or kUnsigned.
  bool IsIntegral() const { return kind() == Kind::kInteger || kind() == Kind::kUnsigned; }
  bool IsFloat() const { return kind() == Kind::kFloat; }
  bool IsNumber() const { return IsIntegral() || IsFloat(); }
  bool IsString() const { return kind() == Kind::kString; }
  bool IsArray() const { return kind() == Kind::kArray; }
  bool IsObject() const { return kind() == Kind::kObject; }

  // The accessors require the kind they name.
  bool AsBoolean() const { return std::get<bool>(data_); }
  std::int64_t AsInteger() const { return std::get<std::int64_t>(data_); }
  std::uint64_t AsUnsigned() const { return std::get<std::uint64_t>(data_); }
  // Any number, converted to double.
  double AsDouble() const;
  const std::string& AsString() const { return std::get<std::string>(data_); }
  const Array& AsArray() const { return std::get<Array>(data_); }
  Array& AsArray() { return std::get<Array>(data_); }
  const Object& AsObject() const { return std::get<Object>(data_); }
  Object& AsObject() { return std::get<Object>(data_); }

  // Elements of an array or members of an object; 0 for anything else.
  std::size_t Size() const;

  // The member named `key` of an object; null when absent or not an object.
  const Value* Find(std::string_view key) const;
  Value* Find(std::string_view key);
  // Sets member `key` of an object (a null value becomes an empty object
  // first) and returns it.
  Value& Set(std::string_view key, Value value);
  // Member `key`, added as null when absent (a null value becomes an object).
  Value& operator[](std::string_view key);
  // Removes member `key`; whether there was one.
  bool Erase(std::string_view key);
  // Appends to an array (a null value becomes an empty array first).
  void Append(Value element);

  friend bool operator==(const Value& a, const Value& b);

 private:
  // The order of the alternatives is that of Kind.
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array,
               Object>
      data_;
};

struct Value::Member {
  Member(std::string name, Value content) : key(std::move(name)), value(std::move(content)) {}
  std::string key;
  Value value;
  friend bool operator==(const Member&, const Member&) = default;
};

inline Value::Value() noexcept = default;
inline Value::Value(std::nullptr_t) noexcept {}
inline Value::Value(bool value) : data_(value) {}
template <typename T,
          std::enable_if_t<
              std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>, int>>
Value::Value(T value) {
  if constexpr (std::is_signed_v<T>) {
    data_ = static_cast<std::int64_t>(value);
  } else {
    data_ = static_cast<std::uint64_t>(value);
  }
}
inline Value::Value(double value) : data_(value) {}
inline Value::Value(const char* text) : data_(std::string(text)) {}
inline Value::Value(std::string text) : data_(std::move(text)) {}
inline Value::Value(std::string_view text) : data_(std::string(text)) {}
inline Value::Value(Array elements) : data_(std::move(elements)) {}
inline Value::Value(Object members) : data_(std::move(members)) {}
inline Value Value::EmptyArray() { return Value(Array{}); }
inline Value Value::EmptyObject() { return Value(Object{}); }

// The words for a value's kind in messages: "null", "boolean", "number",
// "string", "array", "object".
const char* KindName(const Value& value);

// In which order the members of objects are written: as they are held, or
// sorted by the bytes of their keys (for files that keep keys sorted).
enum class KeyOrder { kAsStored, kSorted };

// `value` written on `out`. A floating number that is not finite is
// written as null (JSON has no form for it).
void WriteValue(JsonTextWriter& out, const Value& value, KeyOrder order = KeyOrder::kAsStored);

// `value` as JSON text: compact when `indent` is negative, else indented by
// that many blanks per level.
std::string DumpValue(const Value& value, int indent = -1, KeyOrder order = KeyOrder::kAsStored);

// The value as compact JSON.
std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace sdk::json
