// A quick look at JSON text held in memory, for the decoder's fast path:
// it recognises the plain values the decoder can take without running the
// reader over them, and says nothing of anything else.
//
// "Plain" is a strict subset of JSON that the reader takes without a
// failure, a bound or a policy check of its own:
// - a string with no escape and no control character;
// - true, false, null;
// - an integer of at most 18 digits (no fraction, no exponent) for a value
//   that is kept; a value that is skipped may also have a fraction and an
//   exponent of at most two digits, so it stays far inside a double;
// - objects and arrays of those, at most kPlainDepth levels deep, with
//   plain keys.
// Every scan is bounded by `end` and fails (nullptr, kNone) at whatever is
// not plain or not whole before `end`; the reader then reads that part and
// gives its verdict in its own words. A scan never reads at or beyond
// `end`.
#pragma once

#include <cstdint>
#include <string_view>

namespace sdk::json {

inline constexpr int kPlainDepth = 64;

// JSON white space from `at`; `end` if the text runs out first.
inline const char* SkipSpace(const char* at, const char* end) {
  while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
  return at;
}

// `at` is just after an opening quote: the closing quote of a plain
// string, or nullptr at an escape, a control character or `end`.
const char* ScanPlainString(const char* at, const char* end);

// A value that is kept, as the reader would hand it over.
struct PlainScalar {
  enum class Kind { kNone, kString, kTrue, kFalse, kNull, kUnsigned, kNegative };
  Kind kind = Kind::kNone;
  std::string_view text;        // kString: the characters between the quotes
  std::uint64_t magnitude = 0;  // kUnsigned, kNegative: the absolute value
};

// The plain scalar at `at`: its end, or nullptr (kind kNone) when the value
// is not one (an object, an array, a float, an escape, a number whose
// digits may go on past `end`...).
const char* ScanPlainScalar(const char* at, const char* end, PlainScalar& value);

// The end of the plain value at `at` of any kind, or nullptr.
const char* SkipPlainValue(const char* at, const char* end);

}  // namespace sdk::json
