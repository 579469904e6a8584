// Reading and writing the host configuration records (VKConfigData,
// CFConfigData) through the shared JSON layer, with the rules of files the
// host CLI and other plug-ins write too.
//
// Writing: the record's fields in the order of its description, indented
// by two blanks, every field present (an absent list as null, an empty one
// as []), invalid UTF-8 as U+FFFD; keys the record does not know are not
// kept.
//
// Reading is forgiving field by field: the record is replaced by a new one
// filled from the file, where a member that is absent or null leaves the
// new record's value and a member of the wrong JSON kind leaves it too and
// is the error returned, the other fields still filled. Text that is not
// JSON, not valid UTF-8, or whose value is neither an object nor null
// leaves the record as it was and is an error.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "sdk/base/result.h"
#include "sdk/json/codec.h"

namespace sdk::configuration {

// Whether the JSON text's value is an object or null, judged by its first
// byte after white space (and a byte order mark); malformed text is left
// to the decoder.
bool HoldsObjectOrNull(std::string_view text);

template <typename Record>
Result<std::string> WriteHostRecord(const Record& record) {
  std::ostringstream out;
  json::Write(out, record, 2);
  return out.str();
}

// Decodes `bytes` into `record` by the rules above; `start` prepares the
// new record before it is filled. `what` names the file in errors.
template <typename Record, typename Start>
Status DecodeHostRecord(std::string_view bytes, Record& record, std::string_view what,
                        const Start& start) {
  if (!HoldsObjectOrNull(bytes)) {
    return Error(std::string(what) + " is not a JSON object", ErrorKind::Decode);
  }
  Record fresh;
  start(fresh);
  std::string mismatch;
  if (!json::DecodeForgiving(bytes, fresh, mismatch).ok()) {
    return Error("invalid JSON in " + std::string(what), ErrorKind::Decode);
  }
  record = std::move(fresh);
  if (!mismatch.empty()) return Error(mismatch, ErrorKind::Decode);
  return Ok();
}

template <typename Record>
Status DecodeHostRecord(std::string_view bytes, Record& record, std::string_view what) {
  return DecodeHostRecord(bytes, record, what, [](Record&) {});
}

}  // namespace sdk::configuration
