// Between records and Values (value.h): a record filled from a Value that
// was already parsed, by the rules the text decoder fills it with
// (codec.h), and a record as a Value, for code that edits a record's JSON
// before showing it (the trace masks secrets so).
//
// FromValue: unknown members are skipped, missing members and nulls leave
// the default (null gives an empty list at the top), a value of the wrong
// JSON type fails with the record's own message ("json: cannot unmarshal
// string into field Cluster.workerCount of type integer"); a floating
// number fits no field. A failed decode leaves the record as it was.
#pragma once

#include <cstdint>
#include <sstream>
#include <utility>

#include "sdk/base/result.h"
#include "sdk/json/codec.h"
#include "sdk/json/json_decoder.h"
#include "sdk/json/value.h"
#include "sdk/json/value_parser.h"

namespace sdk::json {

// Fills the slot `root` from `value`; on failure the target may hold part
// of the value.
sdk::Status DecodeValue(const Value& value, Slot root);

template <typename T>
sdk::Status FromValue(const Value& value, T& out) {
  T decoded = out;
  sdk::Status status = DecodeValue(value, Slot{&decoded, &ValueTypeOf<T>(), nullptr});
  if (status.ok()) out = std::move(decoded);
  return status;
}

// The record as the writer writes it, members in the order of its
// description.
template <typename T>
Value ToValue(const T& record) {
  std::ostringstream text;
  Write(text, record);
  // The writer's text is always one valid value, nested no deeper than the
  // record types are.
  Result<Value> value =
      ParseValue(text.str(), ValueLimits{.maxDepth = 1024, .maxStringBytes = SIZE_MAX});
  return value.ok() ? std::move(*value) : Value();
}

}  // namespace sdk::json
