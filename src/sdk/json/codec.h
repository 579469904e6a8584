// The entry points of the JSON layer: text into a record, a record into
// text. A record is any type with a RecordType (record_codec.h), a list of
// them (std::vector), a string, a boolean or an integer.
//
// Reading: unknown keys are ignored, missing keys and nulls leave the
// default, a value of the wrong JSON type fails the whole decode, null gives
// an empty list at the top level. Invalid UTF-8 is repaired (every bad byte
// becomes U+FFFD) as the text is read. Writing: keys in the order of the
// record's description, omit-empty fields left out, an empty list as null,
// invalid UTF-8 in strings written as U+FFFD.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "sdk/base/result.h"
#include "sdk/base/utf8.h"
#include "sdk/json/json_decoder.h"
#include "sdk/json/json_writer.h"

namespace sdk::json {

// Fills `out` from the JSON text of `source`, read as it arrives; a failed
// decode leaves `out` as it was. `only`, when given, names the fields of
// the top-level records to fill (json_decoder.h); the others keep their
// default.
template <typename T>
sdk::Status DecodeFrom(sdk::ByteSource& source, T& out, const FieldSet* only = nullptr) {
  T decoded = out;
  const Slot root{&decoded, &ValueTypeOf<T>(), nullptr};
  sdk::Status status = DecodeStream(source, root, nullptr, only);
  if (status.ok()) out = std::move(decoded);
  return status;
}

// The same for a text held whole.
template <typename T>
sdk::Status Decode(std::string_view text, T& out, const FieldSet* only = nullptr) {
  sdk::TextSource source(text);
  return sdk::json::DecodeFrom(source, out, only);
}

// Fills `out` from JSON text with the forgiving rule of DecodeText: a
// value of the wrong type keeps its field as it was, and the first such
// message goes to `firstMismatch` (emptied first). Only text that is not
// JSON, or not valid UTF-8 throughout, fails, and then `out` stays as it was.
template <typename T>
sdk::Status DecodeForgiving(std::string_view text, T& out, std::string& firstMismatch) {
  firstMismatch.clear();
  if (!sdk::IsValidUTF8(text)) return sdk::Error("invalid UTF-8", sdk::ErrorKind::Decode);
  T decoded = out;
  const Slot root{&decoded, &ValueTypeOf<T>(), nullptr};
  sdk::Status status = DecodeText(text, root, &firstMismatch);
  if (status.ok()) out = std::move(decoded);
  return status;
}

// `value` as JSON text on `out`: compact when `indent` is negative, else
// indented by that many blanks per level. Written as it goes.
template <typename T>
void Write(std::ostream& out, const T& value, int indent = -1, Escapes escapes = Escapes::kJson) {
  JsonTextWriter writer(out, indent, escapes);
  ValueTypeOf<T>().Write(&value, writer);
}

}  // namespace sdk::json
