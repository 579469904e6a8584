#include "sdk/json/plain_scan.h"

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sdk::json {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number at `at`, by the JSON grammar and the plain bounds: at most 18
// integer digits; with `integerOnly` nothing after them, else a fraction
// and an exponent of at most two digits. It must end before `end`, since
// the reader would take a digit that follows.
const char* scanNumber(const char* at, const char* end, bool integerOnly, PlainScalar& value) {
  const bool negative = *at == '-';
  if (negative) ++at;
  if (at == end || !isDigit(*at)) return nullptr;
  std::uint64_t magnitude = 0;
  if (*at == '0') {
    ++at;
  } else {
    const char* const first = at;
    while (at != end && isDigit(*at)) {
      if (at - first == 18) return nullptr;
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(*at - '0');
      ++at;
    }
  }
  if (at == end) return nullptr;
  if (*at == '.' || *at == 'e' || *at == 'E') {
    if (integerOnly) return nullptr;
    if (*at == '.') {
      ++at;
      if (at == end || !isDigit(*at)) return nullptr;
      while (at != end && isDigit(*at)) ++at;
      if (at == end) return nullptr;
    }
    if (*at == 'e' || *at == 'E') {
      ++at;
      if (at != end && (*at == '+' || *at == '-')) ++at;
      const char* const first = at;
      while (at != end && isDigit(*at)) {
        if (at - first == 2) return nullptr;
        ++at;
      }
      if (at == first || at == end) return nullptr;
    }
  } else if (isDigit(*at)) {
    return nullptr;  // "01": the reader's to refuse
  }
  value.kind = negative ? PlainScalar::Kind::kNegative : PlainScalar::Kind::kUnsigned;
  value.magnitude = magnitude;
  return at;
}

const char* scanLiteral(const char* at, const char* end, std::string_view word) {
  if (static_cast<size_t>(end - at) < word.size()) return nullptr;
  if (std::memcmp(at, word.data(), word.size()) != 0) return nullptr;
  return at + word.size();
}

// A plain key and its colon: the start of the value after them.
const char* scanKey(const char* at, const char* end) {
  if (at == end || *at != '"') return nullptr;
  at = ScanPlainString(at + 1, end);
  if (at == nullptr) return nullptr;
  at = SkipSpace(at + 1, end);
  if (at == end || *at != ':') return nullptr;
  return SkipSpace(at + 1, end);
}

}  // namespace

const char* ScanPlainString(const char* at, const char* end) {
#ifdef __SSE2__
  // Sixteen bytes at a time: a quote, a backslash, or a byte below 0x20
  // (compared as signed, so the bytes from 0x80 on stay above it).
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i control =
        _mm_andnot_si128(_mm_cmplt_epi8(bytes, _mm_setzero_si128()), _mm_cmplt_epi8(bytes, space));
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
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: a byte that is a quote, a backslash or below
    // 0x20 sets its top bit in `stops`. A borrow can only mark bytes above
    // a marked one, so the lowest mark is the first stop.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kTops = 0x8080808080808080;
    while (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      const std::uint64_t quote = word ^ (kOnes * '"');
      const std::uint64_t backslash = word ^ (kOnes * '\\');
      const std::uint64_t stops = (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                                   ((word - kOnes * 0x20) & ~word)) &
                                  kTops;
      if (stops != 0) {
        at += std::countr_zero(stops) / 8;
        return *at == '"' ? at : nullptr;
      }
      at += 8;
    }
  }
  for (; at != end; ++at) {
    const auto c = static_cast<unsigned char>(*at);
    if (c == '"') return at;
    if (c == '\\' || c < 0x20) return nullptr;
  }
  return nullptr;
}

const char* ScanPlainScalar(const char* at, const char* end, PlainScalar& value) {
  value = PlainScalar{};
  if (at == end) return nullptr;
  const char* after = nullptr;
  switch (*at) {
    case '"':
      after = ScanPlainString(at + 1, end);
      if (after == nullptr) return nullptr;
      value.kind = PlainScalar::Kind::kString;
      value.text = std::string_view(at + 1, static_cast<size_t>(after - at - 1));
      return after + 1;
    case 't':
      after = scanLiteral(at, end, "true");
      if (after != nullptr) value.kind = PlainScalar::Kind::kTrue;
      return after;
    case 'f':
      after = scanLiteral(at, end, "false");
      if (after != nullptr) value.kind = PlainScalar::Kind::kFalse;
      return after;
    case 'n':
      after = scanLiteral(at, end, "null");
      if (after != nullptr) value.kind = PlainScalar::Kind::kNull;
      return after;
    default:
      if (*at != '-' && !isDigit(*at)) return nullptr;
      after = scanNumber(at, end, /*integerOnly=*/true, value);
      if (after == nullptr) value = PlainScalar{};
      return after;
  }
}

const char* SkipPlainValue(const char* at, const char* end) {
  char closers[kPlainDepth];
  int depth = 0;
  PlainScalar number;
  for (;;) {
    // A value starts at `at`.
    if (at == end) return nullptr;
    switch (*at) {
      case '"':
        at = ScanPlainString(at + 1, end);
        if (at == nullptr) return nullptr;
        ++at;
        break;
      case '{':
      case '[': {
        if (depth == kPlainDepth) return nullptr;
        const char close = *at == '{' ? '}' : ']';
        closers[depth++] = close;
        at = SkipSpace(at + 1, end);
        if (at == end) return nullptr;
        if (*at == close) {
          ++at;
          --depth;
          break;
        }
        if (close == '}' && (at = scanKey(at, end)) == nullptr) return nullptr;
        continue;
      }
      case 't':
        at = scanLiteral(at, end, "true");
        break;
      case 'f':
        at = scanLiteral(at, end, "false");
        break;
      case 'n':
        at = scanLiteral(at, end, "null");
        break;
      default:
        if (*at != '-' && !isDigit(*at)) return nullptr;
        at = scanNumber(at, end, /*integerOnly=*/false, number);
        break;
    }
    if (at == nullptr) return nullptr;
    // After a value: close what it ends, or go on to the next one.
    for (;;) {
      if (depth == 0) return at;
      at = SkipSpace(at, end);
      if (at == end) return nullptr;
      if (*at == closers[depth - 1]) {
        ++at;
        --depth;
        continue;
      }
      if (*at != ',') return nullptr;
      at = SkipSpace(at + 1, end);
      if (closers[depth - 1] == '}' && (at = scanKey(at, end)) == nullptr) return nullptr;
      break;
    }
  }
}

}  // namespace sdk::json
