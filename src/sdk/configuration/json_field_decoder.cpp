/*
 * Fills fields one member at a time: member() turns absent and null into a null pointer that ends
 * the setter early, a kind check sends mismatches to fail(), and only then is the field assigned.
 * The setters return nothing, so decoding runs on past a bad member and Finish() reports the
 * outcome at the end.
 */
#include "sdk/configuration/json_field_decoder.h"

#include <limits>

namespace sdk::configuration {

const nlohmann::json* JsonFieldDecoder::member(const char* key) const {
  auto found = object_.find(key);
  if (found == object_.end() || found->is_null()) return nullptr;
  return &*found;
}

void JsonFieldDecoder::fail(const char* key, const char* expected, const nlohmann::json& value) {
  // The first error is kept and later ones are dropped. With where_ `R`, a string at key `n` read
  // by Int gives "cannot decode string into R.n of type int".
  if (error_) return;
  error_ = Error("cannot decode " + std::string(KindName(value)) + " into " + where_ + "." + key +
                     " of type " + expected,
                 ErrorKind::Decode);
}

// Errors of a nested object pass upward here, but one the outer decoder met earlier wins.
void JsonFieldDecoder::adopt(const JsonFieldDecoder& nested) {
  if (!error_ && nested.error_) error_ = nested.error_;
}

void JsonFieldDecoder::String(const char* key, std::string& field) {
  const nlohmann::json* value = member(key);
  if (value == nullptr) return;
  if (!value->is_string()) return fail(key, "string", *value);
  field = value->get<std::string>();
}

void JsonFieldDecoder::Bool(const char* key, bool& field) {
  const nlohmann::json* value = member(key);
  if (value == nullptr) return;
  if (!value->is_boolean()) return fail(key, "bool", *value);
  field = value->get<bool>();
}

void JsonFieldDecoder::Int(const char* key, std::int64_t& field) {
  const nlohmann::json* value = member(key);
  if (value == nullptr) return;
  // nlohmann::json parses non-negative integers as unsigned, so the range is checked before the
  // cast: 9223372036854775808 fails, one less is stored.
  if (value->is_number_unsigned()) {
    auto number = value->get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return fail(key, "int", *value);
    field = static_cast<std::int64_t>(number);
    return;
  }
  // Negative integers get this far and pass; 1.0 and 1e3 are floats and are refused.
  if (!value->is_number_integer()) return fail(key, "int", *value);
  field = value->get<std::int64_t>();
}

void JsonFieldDecoder::Unsigned(const char* key, std::uint64_t& field) {
  const nlohmann::json* value = member(key);
  if (value == nullptr) return;
  // Refuses -1, which is parsed as a signed integer.
  if (!value->is_number_unsigned()) return fail(key, "uint", *value);
  field = value->get<std::uint64_t>();
}

Status JsonFieldDecoder::Finish() const {
  if (error_) return *error_;
  return Ok();
}

const char* JsonFieldDecoder::KindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "bool";
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::array:
      return "array";
    case nlohmann::json::value_t::object:
      return "object";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "number";
    default:
      return "value";
  }
}

}  // namespace sdk::configuration
