// JsonFieldDecoder: fills record fields from the members of a JSON object
// with the forgiving rules the host CLI's files are written for.
//
// - A member that is absent or null leaves its field unchanged.
// - A member of the wrong JSON kind leaves its field unchanged, is
//   remembered as an error, and decoding continues with the next member,
//   so the fields before and after a bad value are still filled.
// - Integers must be JSON integers within the field's range; a fraction
//   or exponent form is the wrong kind for an integer field.
// - Member names match exactly; members the record does not know are
//   ignored (and therefore dropped when the record is written back).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sdk/base/result.h"

namespace sdk::configuration {

class JsonFieldDecoder {
 public:
  // `object` must outlive the decoder; `where` names the record in errors.
  JsonFieldDecoder(const nlohmann::json& object, std::string where)
      : object_(object), where_(std::move(where)) {}

  void String(const char* key, std::string& field);
  void Bool(const char* key, bool& field);
  void Int(const char* key, std::int64_t& field);
  void Unsigned(const char* key, std::uint64_t& field);

  // Decodes a nested object member with `decode(JsonFieldDecoder&)`.
  template <typename Decode>
  void Object(const char* key, Decode decode) {
    const nlohmann::json* value = member(key);
    if (value == nullptr) return;
    if (!value->is_object()) return fail(key, "object", *value);
    JsonFieldDecoder nested(*value, where_ + "." + key);
    decode(nested);
    adopt(nested);
  }

  // Decodes an array member of objects: null gives an absent list, and each
  // element is decoded with `decode(JsonFieldDecoder&, Element&)` into a
  // fresh element (a non-object element stays empty and is an error).
  template <typename Element, typename Decode>
  void ObjectArray(const char* key, std::optional<std::vector<Element>>& field, Decode decode) {
    auto found = object_.find(key);
    if (found == object_.end()) return;
    if (found->is_null()) {
      field.reset();
      return;
    }
    if (!found->is_array()) return fail(key, "array", *found);
    std::vector<Element> elements;
    for (const nlohmann::json& item : *found) {
      Element element{};
      if (item.is_object()) {
        JsonFieldDecoder nested(item, where_ + "." + key);
        decode(nested, element);
        adopt(nested);
      } else if (!item.is_null()) {
        fail(key, "object", item);
      }
      elements.push_back(std::move(element));
    }
    field = std::move(elements);
  }

  // The first error met, or success.
  Status Finish() const;

  // The name of a JSON value's kind for error texts ("string", "number", ...).
  static const char* KindName(const nlohmann::json& value);

 private:
  const nlohmann::json* member(const char* key) const;
  void fail(const char* key, const char* expected, const nlohmann::json& value);
  void adopt(const JsonFieldDecoder& nested);

  const nlohmann::json& object_;
  std::string where_;
  std::optional<Error> error_;
};

}  // namespace sdk::configuration
