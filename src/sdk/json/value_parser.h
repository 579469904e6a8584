// ParseValue: JSON text into a Value (value.h), for files and answers read
// member by member.
//
// The rules are strict, as for a file other programs write: the text must
// be valid UTF-8 (callers that accept broken text repair it first with
// sdk::RepairUTF8), escapes must not stand for a lone surrogate, numbers
// must be finite doubles (a larger one is refused, not made infinite), and
// a leading byte order mark is skipped. A key given twice keeps its first
// place and its last value. Integers that fit 64 bits keep their form
// (negative ones signed, others unsigned), any other number is the nearest
// double.
//
// Outside text is bounded while it is read: objects and arrays nest at
// most `maxDepth` levels and no string or key is longer than
// `maxStringBytes`, so a planted file costs neither stack nor memory.
//
// Malformed text fails with where and what: "invalid JSON at line 2,
// column 9: unexpected '}'" (line and column count bytes from 1).
#pragma once

#include <cstddef>
#include <string_view>

#include "sdk/base/result.h"
#include "sdk/json/json_decoder.h"
#include "sdk/json/value.h"

namespace sdk::json {

struct ValueLimits {
  std::size_t maxDepth = 64;
  std::size_t maxStringBytes = kMaxStringBytes;
};

// The one value `text` holds; white space may surround it, nothing else.
sdk::Result<Value> ParseValue(std::string_view text, const ValueLimits& limits = {});

// The value at the start of `text` (after white space); `*end` receives
// the offset just past it. What follows is not looked at.
sdk::Result<Value> ParseValuePrefix(std::string_view text, std::size_t* end,
                                    const ValueLimits& limits = {});

}  // namespace sdk::json
