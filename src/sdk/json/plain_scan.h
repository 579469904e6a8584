// A quick look at JSON text held in memory, for the decoder's fast path:
// it recognises the plain values the decoder can take without running the
// reader over them, and says nothing of anything else.
//
// "Plain" is a strict subset of JSON that the reader takes without a
// failure, a bound or a policy check of its own:
// - a string with no escape and no control character;
// - true, false, null;
// - a number of at most 18 integer digits, with a fraction and an exponent
//   of at most two digits, so it stays far inside a double (the reader
//   hands it over as a float, which no field takes, or as an integer);
// - objects and arrays of those, at most kPlainDepth levels deep, with
//   plain keys.
// Every scan is bounded by `end` and fails (nullptr, kNone) at whatever is
// not plain or not whole before `end`; the reader then reads that part and
// gives its verdict in its own words. A scan never reads at or beyond
// `end`.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "sdk/base/ascii_run.h"

namespace sdk::json {

inline constexpr int kPlainDepth = 64;

// JSON white space from `at`; `end` if the text runs out first. Compact
// text has none, so a byte above ' ' ends it with one test. Inline: it runs
// between any two tokens.
[[gnu::always_inline]] inline const char* SkipSpace(const char* at, const char* end) {
  while (at != end && static_cast<unsigned char>(*at) <= ' ' &&
         (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) {
    ++at;
  }
  return at;
}

// `at` is just after an opening quote: the closing quote of a plain
// string, or nullptr at an escape, a control character or `end`. Inline:
// it runs for every key and string of a listing.
[[gnu::always_inline]] inline const char* ScanPlainString(const char* at, const char* end) {
#ifdef __SSE2__
  // Sixteen bytes at a time: a quote, a backslash, or a byte below 0x20
  // (one that the unsigned minimum with 0x1F leaves as it is).
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i belowSpace = _mm_set1_epi8(0x1F);
  while (end - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, belowSpace), bytes);
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
    const int mask = _mm_movemask_epi8(stops);
    if (mask != 0) {
      at += std::countr_zero(static_cast<unsigned>(mask));
      return *at == '"' ? at : nullptr;
    }
    at += 16;
  }
#endif
  // The rest a word at a time.
  at += ControlFreeRunExcept(std::string_view(at, static_cast<size_t>(end - at)), '"', '\\');
  return at != end && *at == '"' ? at : nullptr;
}

// A value that is kept, as the reader would hand it over.
struct PlainScalar {
  enum class Kind { kNone, kString, kTrue, kFalse, kNull, kUnsigned, kNegative, kFloat };
  Kind kind = Kind::kNone;
  std::string_view text;        // kString: the characters between the quotes
  std::uint64_t magnitude = 0;  // kUnsigned, kNegative: the absolute value
};

// The plain scalar at `at`: its end, or nullptr (kind kNone) when the value
// is not one (an object, an array, an escape, a number whose digits may go
// on past `end`...).
const char* ScanPlainScalar(const char* at, const char* end, PlainScalar& value);

// The end of the plain value at `at` of any kind, or nullptr.
const char* SkipPlainValue(const char* at, const char* end);

}  // namespace sdk::json
