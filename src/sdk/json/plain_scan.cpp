#include "sdk/json/plain_scan.h"

#include <cstring>

namespace sdk::json {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number at `at`, by the JSON grammar and the plain bounds: at most 18
// integer digits, a fraction, an exponent of at most two digits. It must
// end before `end`, since the reader would take a digit that follows.
const char* scanNumber(const char* at, const char* end, PlainScalar& value) {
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
  value.kind = negative ? PlainScalar::Kind::kNegative : PlainScalar::Kind::kUnsigned;
  if (*at == '.' || *at == 'e' || *at == 'E') {
    value.kind = PlainScalar::Kind::kFloat;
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
  value.magnitude = magnitude;
  return at;
}

const char* scanLiteral(const char* at, const char* end, std::string_view word) {
  if (static_cast<size_t>(end - at) < word.size()) return nullptr;
  if (std::memcmp(at, word.data(), word.size()) != 0) return nullptr;
  return at + word.size();
}

// A plain key and its colon: the start of the value after them. Inline:
// it runs for every key of every skipped object.
[[gnu::always_inline]] inline const char* scanKey(const char* at, const char* end) {
  if (at == end || *at != '"') return nullptr;
  at = ScanPlainString(at + 1, end);
  if (at == nullptr) return nullptr;
  at = SkipSpace(at + 1, end);
  if (at == end || *at != ':') return nullptr;
  return SkipSpace(at + 1, end);
}

}  // namespace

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
      after = scanNumber(at, end, value);
      if (after == nullptr) value = PlainScalar{};
      return after;
  }
}

const char* SkipPlainValueByToken(const char* at, const char* end) {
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
        at = scanNumber(at, end, number);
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


#ifdef __SSE2__
namespace {

// Compact JSON (no white space between tokens), taken a block of 64 bytes
// at a time with bit masks, one bit a byte, the first byte lowest. The
// strings are found by the parity of the quotes (a plain string has no
// escape, so they pair up); the grammar is then a set of rules on which
// byte may follow which (after '{' a key or '}', after a key ':', ...),
// checked for all 64 bytes at once. Only the brackets (for the nesting)
// and the first byte of each number or literal are visited one by one.
// Anything else (white space, an escape, a control byte, a rule broken)
// leaves the answer to the walk a token at a time.

constexpr std::ptrdiff_t kBlockBytes = 64;

// The byte classes of a block.
struct BlockBits {
  std::uint64_t quotes = 0;
  std::uint64_t opens = 0;   // { [
  std::uint64_t closes = 0;  // } ]
  std::uint64_t commas = 0;
  std::uint64_t colons = 0;
  std::uint64_t others = 0;  // a backslash or a byte up to ' '
};

inline std::uint64_t bitsOf(__m128i flags, int shift) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(flags))} << shift;
}

inline BlockBits classify(const char* block) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i colon = _mm_set1_epi8(':');
  const __m128i space = _mm_set1_epi8(' ');
  // With the 0x20 bit set, '[' is '{' and ']' is '}'.
  const __m128i opening = _mm_set1_epi8('{');
  const __m128i closing = _mm_set1_epi8('}');
  BlockBits bits;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    const __m128i folded = _mm_or_si128(bytes, space);
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes);
    const int shift = 16 * i;
    bits.quotes |= bitsOf(_mm_cmpeq_epi8(bytes, quote), shift);
    bits.opens |= bitsOf(_mm_cmpeq_epi8(folded, opening), shift);
    bits.closes |= bitsOf(_mm_cmpeq_epi8(folded, closing), shift);
    bits.commas |= bitsOf(_mm_cmpeq_epi8(bytes, comma), shift);
    bits.colons |= bitsOf(_mm_cmpeq_epi8(bytes, colon), shift);
    bits.others |= bitsOf(_mm_or_si128(low, _mm_cmpeq_epi8(bytes, backslash)), shift);
  }
  return bits;
}

// Each bit the parity of the bits at and below it.
inline std::uint64_t prefixXor(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

inline std::uint64_t allIf(bool set) { return set ? ~std::uint64_t{0} : 0; }

// What one block leaves to the next: the masks whose last bit rules the
// next block's first byte.
struct Carry {
  std::uint64_t inString = 0;    // all ones: the block starts inside a string
  std::uint64_t inObject = 0;    // all ones: ... directly inside an object
  std::uint64_t inScalar = 0;    // 1: ... inside a number or literal
  std::uint64_t inKey = 0;       // 1: ... inside a key
  std::uint64_t afterObject = 0;  // 1: the byte before is '{'
  std::uint64_t afterArray = 0;   // '['
  std::uint64_t afterColon = 0;
  std::uint64_t afterObjectComma = 0;
  std::uint64_t afterArrayComma = 0;
  std::uint64_t afterKey = 0;    // a key's closing quote
  std::uint64_t afterValue = 0;  // a string's closing quote, '}' or ']'
};

// The end of the compact plain value at `at` ('{' or '['), or nullptr
// when the walk a token at a time must answer.
const char* skipCompact(const char* at, const char* end) {
  std::uint64_t objects = 0;  // a bit a level, the innermost lowest: set for an object
  int depth = 0;
  Carry carry;
  for (const char* block = at; end - block >= kBlockBytes; block += kBlockBytes) {
    const BlockBits bits = classify(block);
    const std::uint64_t strings = prefixXor(bits.quotes) ^ carry.inString;
    const std::uint64_t outside = ~strings;
    const std::uint64_t opens = bits.opens & outside;
    const std::uint64_t closes = bits.closes & outside;

    // The nesting, bracket by bracket, up to the value's end: which
    // brackets open objects, and where the innermost container changes
    // between an object and an array.
    std::uint64_t objectOpens = 0;
    std::uint64_t changes = 0;
    std::uint64_t inValue = ~std::uint64_t{0};  // the bytes up to the value's end
    bool ended = false;
    bool inObject = carry.inObject != 0;
    for (std::uint64_t brackets = opens | closes; brackets != 0; brackets &= brackets - 1) {
      const int position = std::countr_zero(brackets);
      const std::uint64_t bit = std::uint64_t{1} << position;
      const char c = block[position];
      if (c == '{' || c == '[') {
        if (depth == kPlainDepth) return nullptr;
        const bool object = c == '{';
        objects = objects << 1 | std::uint64_t{object};
        ++depth;
        if (object) objectOpens |= bit;
        if (object != inObject) changes |= bit;
        inObject = object;
      } else {
        if (((objects & 1) != 0) != (c == '}')) return nullptr;
        objects >>= 1;
        if (--depth == 0) {
          inValue = position == 63 ? ~std::uint64_t{0} : (bit << 1) - 1;
          ended = true;
          break;
        }
        const bool object = (objects & 1) != 0;
        if (object != inObject) changes |= bit;
        inObject = object;
      }
    }
    // Bit n: the innermost container after byte n is an object.
    const std::uint64_t objectContext = prefixXor(changes) ^ carry.inObject;

    // Inside strings, only a space of those bytes is plain; outside, none
    // is in compact text.
    for (std::uint64_t others = bits.others & inValue; others != 0; others &= others - 1) {
      const int position = std::countr_zero(others);
      if (((strings >> position) & 1) == 0 || block[position] != ' ') return nullptr;
    }

    const std::uint64_t opening = bits.quotes & strings;
    const std::uint64_t closing = bits.quotes & outside;
    const std::uint64_t commas = bits.commas & outside;
    const std::uint64_t colons = bits.colons & outside;
    const std::uint64_t objectCommas = commas & objectContext;
    const std::uint64_t arrayCommas = commas & ~objectContext;
    const std::uint64_t scalars = outside & ~(bits.quotes | bits.opens | bits.closes | bits.commas |
                                             bits.colons | bits.others);
    const std::uint64_t scalarStarts = scalars & ~((scalars << 1) | carry.inScalar);
    const std::uint64_t valueStarts = opening | opens | scalarStarts;
    // A string is a key after '{' or after a comma in an object; its
    // closing quote is where the carry of adding its opening bit to the
    // run of string bits ends.
    const std::uint64_t keyOpening =
        opening & ((objectOpens | objectCommas) << 1 | carry.afterObject | carry.afterObjectComma);
    std::uint64_t sum = 0;
    const bool over = __builtin_add_overflow(strings, keyOpening, &sum);
    const bool overAgain = __builtin_add_overflow(sum, carry.inKey, &sum);
    const std::uint64_t keyClosing = sum & outside;
    const std::uint64_t valueEnds = (closing & ~keyClosing) | closes;

    const auto after = [](std::uint64_t bits, std::uint64_t before) { return bits << 1 | before; };
    const std::uint64_t broken =
        (after(objectOpens, carry.afterObject) & ~(opening | closes)) |
        (after(opens & ~objectOpens, carry.afterArray) & ~(valueStarts | closes)) |
        (after(colons, carry.afterColon) & ~valueStarts) |
        (after(objectCommas, carry.afterObjectComma) & ~opening) |
        (after(arrayCommas, carry.afterArrayComma) & ~valueStarts) |
        (after(keyClosing, carry.afterKey) & ~colons) |
        (after(valueEnds, carry.afterValue) & ~(commas | closes));
    if ((broken & inValue) != 0) return nullptr;

    // Each number or literal must be plain and followed by a comma or a
    // closing bracket.
    for (std::uint64_t starts = scalarStarts & inValue; starts != 0; starts &= starts - 1) {
      PlainScalar value;
      const char* const scalarEnd = ScanPlainScalar(block + std::countr_zero(starts), end, value);
      if (scalarEnd == nullptr || scalarEnd == end) return nullptr;
      if (*scalarEnd != ',' && *scalarEnd != '}' && *scalarEnd != ']') return nullptr;
    }
    if (ended) return block + (64 - std::countl_zero(inValue));

    carry.inString = allIf((strings >> 63) != 0);
    carry.inObject = allIf((objectContext >> 63) != 0);
    carry.inScalar = scalars >> 63;
    carry.inKey = std::uint64_t{over || overAgain};
    carry.afterObject = objectOpens >> 63;
    carry.afterArray = (opens & ~objectOpens) >> 63;
    carry.afterColon = colons >> 63;
    carry.afterObjectComma = objectCommas >> 63;
    carry.afterArrayComma = arrayCommas >> 63;
    carry.afterKey = keyClosing >> 63;
    carry.afterValue = valueEnds >> 63;
  }
  return nullptr;
}

}  // namespace
#endif

const char* SkipPlainValue(const char* at, const char* end) {
#ifdef __SSE2__
  if (end - at >= kBlockBytes && (*at == '{' || *at == '[')) {
    // An empty one is closed at once.
    if (at[1] == *at + 2) return at + 2;
    const char* const after = skipCompact(at, end);
    if (after != nullptr) return after;
  }
#endif
  // Short, a scalar, not compact, not plain, or running into the last
  // bytes before `end`: the walk a token at a time, from the start.
  return SkipPlainValueByToken(at, end);
}

}  // namespace sdk::json
