// The decoder of JSON text into records: one pass of RapidJSON's reader
// over the text as it arrives (a ByteSource, piece by piece), each value
// stored straight into its field. No document is built, keys a record does
// not know are skipped without keeping them, and no piece is held longer
// than it is read. Invalid UTF-8 is repaired on the way in (every bad byte
// becomes U+FFFD; a sequence cut between two pieces is judged whole), a
// byte order mark at the start is passed over.
//
// The rules: missing keys and nulls leave the
// default, a value of the wrong JSON type fails the whole decode, a list
// decodes from an array, null gives an empty list at the top level. Parsing
// stops after the first complete value; what follows is not looked at.
// A lone surrogate escape ("\uDC00", or "\uD800" without its second half)
// is malformed.
//
// Every failure reads as this system's own message: the wrong-type texts
// ("json: cannot unmarshal string into field Cluster.workerCount of type
// integer") and, for malformed text, where and what
// ("invalid JSON at line 3, column 14: unexpected '}'"): the line and
// column (from 1, in bytes) of the last byte of the offending token, or of
// the end of the text ("... the text ends before the value is complete").
// Lines and columns are counted as the bytes pass. A failure of the source
// itself (a broken exchange, a size limit) is returned as the source gave
// it.
//
// How a C++ type takes values is described by a ValueType; record files
// make theirs from their field list (record_codec.h). A ValueType also
// writes values of its type as JSON text, for output without a document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "sdk/base/byte_source.h"
#include "sdk/base/result.h"
#include "sdk/json/json_writer.h"

namespace sdk::json {

class RecordType;
class ListType;

// How one C++ type takes JSON values. A scalar handler returns false when
// the type does not take that kind of value.
class ValueType {
 public:
  virtual ~ValueType() = default;
  virtual bool Boolean(void*, bool) const { return false; }
  virtual bool Integer(void*, std::int64_t) const { return false; }
  virtual bool Unsigned(void*, std::uint64_t) const { return false; }
  virtual bool String(void*, std::string_view) const { return false; }
  // Set for a record (takes an object) and a list (takes an array).
  virtual const RecordType* Record() const { return nullptr; }
  virtual const ListType* List() const { return nullptr; }
  // Writes `value` (of this type) as JSON, the form ToJSON gives it.
  virtual void Write(const void* value, JsonTextWriter& out) const = 0;
  // The message for a value of JSON kind `kind` this type does not take;
  // `record` and `key` name the field when the value is one, else null.
  virtual std::string Mismatch(std::string_view kind, const char* record,
                               const char* key) const = 0;
};

// Where one value goes; a null type skips the value.
struct Slot {
  void* target = nullptr;
  const ValueType* type = nullptr;
  const char* key = nullptr;
};

class RecordType : public ValueType {
 public:
  explicit RecordType(const char* name) : name_(name) {}
  const char* Name() const { return name_; }
  // The field of `record` named `key`; a null type for an unknown key.
  virtual Slot Field(void* record, std::string_view key) const = 0;
  const RecordType* Record() const override { return this; }
  std::string Mismatch(std::string_view kind, const char*, const char*) const override;

 private:
  const char* name_;
};

class ListType : public ValueType {
 public:
  virtual void Clear(void* list) const = 0;
  // Appends a default element and returns it.
  virtual void* Append(void* list) const = 0;
  virtual std::size_t Size(const void* list) const = 0;
  virtual std::size_t Capacity(const void* list) const = 0;
  virtual void Reserve(void* list, std::size_t count) const = 0;
  virtual const ValueType& Element() const = 0;
  // The bytes one element takes in the list itself.
  virtual std::size_t ElementSize() const = 0;
  const ListType* List() const override { return this; }
  std::string Mismatch(std::string_view kind, const char*, const char*) const override;
};

// "json: cannot unmarshal <kind> into field <record>.<key> of type <expected>"
std::string TypeMismatch(std::string_view kind, const char* record, const char* key,
                         const char* expected);

// The most memory the records of one decode may take (the elements of
// every list and the strings longer than fit in place), counted as they
// are filled: a longer listing fails ("the records take more than 256
// MiB"), however short its text ("[{},{},...]" is 3 bytes a record). As
// much as a success body may hold.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{256} << 20;

// The keys a reader wants of the top-level records (the root object, or
// each element of the root array); the value of any other key is skipped
// unread, without building its strings or lists. A table that prints 7 of
// a record's 21 fields decodes those 7. The names must outlive the set.
//
// Such a reader shows every record it decodes, so its records get a
// tighter bound, `budget` (default kTableRecordBytes: some 60,000 cluster
// rows), and the top-level list of a text whose length is not announced
// is given room for that many at once: an endless listing then fails at
// the bound without moving the list to a buffer twice its size.
inline constexpr std::size_t kTableRecordBytes = std::size_t{40} << 20;
class FieldSet {
 public:
  FieldSet(std::initializer_list<std::string_view> keys) : keys_(keys) {}
  FieldSet(std::initializer_list<std::string_view> keys, std::size_t budget)
      : keys_(keys), budget_(budget) {}
  const std::vector<std::string_view>& Keys() const { return keys_; }
  std::size_t Budget() const { return budget_; }

 private:
  std::vector<std::string_view> keys_;
  std::size_t budget_ = kTableRecordBytes;
};

// The longest string or key the decoder takes: a longer one fails the
// decode ("invalid JSON at line 1, column 9: a string longer than 1 MiB";
// the column is where the string ends).
inline constexpr std::size_t kMaxStringBytes = std::size_t{1} << 20;

// The deepest nesting the decoder takes (a deeper text fails where the
// level beyond it opens): skipped or not, every open level costs the
// reader a few bytes.
inline constexpr std::size_t kMaxDepth = std::size_t{1} << 20;

// Decodes the text of `source` into `root` (see the header comment). On
// failure the target may hold part of the value; callers decode into a
// copy.
//
// `firstMismatch` non-null makes the decode forgiving, for files other
// programs write too: a value of the wrong type leaves its field as it was
// and is skipped, the first such message lands in `*firstMismatch`, and
// only malformed text fails. `only`, when given, limits the fields of the
// top-level records.
sdk::Status DecodeStream(ByteSource& source, Slot root, std::string* firstMismatch = nullptr,
                         const FieldSet* only = nullptr);
// The same for a text held whole.
sdk::Status DecodeText(std::string_view text, Slot root, std::string* firstMismatch = nullptr,
                       const FieldSet* only = nullptr);

}  // namespace sdk::json

// The value types of the plain C++ types records are made of.
namespace sdk::json {

// The message for a scalar type: the field form inside a record, else
// "json: cannot unmarshal <kind> into a <expected>".
std::string ScalarMismatch(std::string_view kind, const char* record, const char* key,
                           const char* expected);

class BooleanType final : public ValueType {
 public:
  bool Boolean(void* target, bool value) const override {
    *static_cast<bool*>(target) = value;
    return true;
  }
  void Write(const void* value, JsonTextWriter& out) const override {
    out.Boolean(*static_cast<const bool*>(value));
  }
  std::string Mismatch(std::string_view kind, const char* record, const char* key) const override {
    return ScalarMismatch(kind, record, key, "boolean");
  }
};

class StringType final : public ValueType {
 public:
  bool String(void* target, std::string_view value) const override {
    static_cast<std::string*>(target)->assign(value);
    return true;
  }
  void Write(const void* value, JsonTextWriter& out) const override {
    out.String(*static_cast<const std::string*>(value));
  }
  std::string Mismatch(std::string_view kind, const char* record, const char* key) const override {
    return ScalarMismatch(kind, record, key, "string");
  }
};

// An integer of type T; a number outside T's range is of the wrong type.
template <typename T>
class IntegerType final : public ValueType {
 public:
  bool Integer(void* target, std::int64_t value) const override {
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (value > 0 && static_cast<std::uint64_t>(value) >
                          static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
      return false;
    }
    *static_cast<T*>(target) = static_cast<T>(value);
    return true;
  }
  bool Unsigned(void* target, std::uint64_t value) const override {
    if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    *static_cast<T*>(target) = static_cast<T>(value);
    return true;
  }
  void Write(const void* value, JsonTextWriter& out) const override {
    T number = *static_cast<const T*>(value);
    if constexpr (std::is_signed_v<T>) {
      out.Integer(number);
    } else {
      out.Unsigned(number);
    }
  }
  std::string Mismatch(std::string_view kind, const char* record, const char* key) const override {
    return ScalarMismatch(kind, record, key, "integer");
  }
};

template <typename T>
const ValueType& ValueTypeOf();

template <typename E>
class ListOf final : public ListType {
 public:
  void Clear(void* list) const override { static_cast<std::vector<E>*>(list)->clear(); }
  void* Append(void* list) const override {
    return &static_cast<std::vector<E>*>(list)->emplace_back();
  }
  std::size_t Size(const void* list) const override {
    return static_cast<const std::vector<E>*>(list)->size();
  }
  std::size_t Capacity(const void* list) const override {
    return static_cast<const std::vector<E>*>(list)->capacity();
  }
  void Reserve(void* list, std::size_t count) const override {
    static_cast<std::vector<E>*>(list)->reserve(count);
  }
  const ValueType& Element() const override { return ValueTypeOf<E>(); }
  std::size_t ElementSize() const override { return sizeof(E); }
  // An empty list is written as null, as ToJSON does.
  void Write(const void* value, JsonTextWriter& out) const override {
    const auto& list = *static_cast<const std::vector<E>*>(value);
    if (list.empty()) return out.Null();
    const ValueType& element = Element();
    out.BeginArray();
    for (const E& item : list) element.Write(&item, out);
    out.EndArray();
  }
};

// A list that may be absent, as files other programs write keep it: null
// leaves the field as it is (absent in a fresh record), and absent is
// written as null, an empty list as [].
template <typename E>
class OptionalListOf final : public ListType {
 public:
  using List = std::optional<std::vector<E>>;
  void Clear(void* list) const override { static_cast<List*>(list)->emplace(); }
  void* Append(void* list) const override {
    List& target = *static_cast<List*>(list);
    if (!target) target.emplace();
    return &target->emplace_back();
  }
  std::size_t Size(const void* list) const override {
    const List& target = *static_cast<const List*>(list);
    return target ? target->size() : 0;
  }
  std::size_t Capacity(const void* list) const override {
    const List& target = *static_cast<const List*>(list);
    return target ? target->capacity() : 0;
  }
  void Reserve(void* list, std::size_t count) const override {
    List& target = *static_cast<List*>(list);
    if (!target) target.emplace();
    target->reserve(count);
  }
  const ValueType& Element() const override { return ValueTypeOf<E>(); }
  std::size_t ElementSize() const override { return sizeof(E); }
  void Write(const void* value, JsonTextWriter& out) const override {
    const List& list = *static_cast<const List*>(value);
    if (!list) return out.Null();
    const ValueType& element = Element();
    out.BeginArray();
    for (const E& item : *list) element.Write(&item, out);
    out.EndArray();
  }
};

template <typename T>
struct IsOptionalVector : std::false_type {};
template <typename E>
struct IsOptionalVector<std::optional<std::vector<E>>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename E>
struct IsVector<std::vector<E>> : std::true_type {};

// A record finds its type by argument-dependent lookup of
// `RecordTypeOf(const Record*)`, declared next to the record.
template <typename T>
const ValueType& ValueTypeOf() {
  if constexpr (std::is_same_v<T, bool>) {
    static const BooleanType type;
    return type;
  } else if constexpr (std::is_integral_v<T>) {
    static const IntegerType<T> type;
    return type;
  } else if constexpr (std::is_same_v<T, std::string>) {
    static const StringType type;
    return type;
  } else if constexpr (IsVector<T>::value) {
    static const ListOf<typename T::value_type> type;
    return type;
  } else if constexpr (IsOptionalVector<T>::value) {
    static const OptionalListOf<typename T::value_type::value_type> type;
    return type;
  } else {
    return RecordTypeOf(static_cast<const T*>(nullptr));
  }
}

}  // namespace sdk::json
