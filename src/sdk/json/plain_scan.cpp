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

// A plain key and its colon: the start of the value after them (white
// space before it is the value's to pass). Inline: it runs for every key
// of every skipped object.
[[gnu::always_inline]] inline const char* scanKey(const char* at, const char* end) {
  if (at == end || *at != '"') return nullptr;
  at = ScanPlainString(at + 1, end);
  if (at == nullptr) return nullptr;
  ++at;
  // Compact text has the colon right after the key.
  if (at == end || *at != ':') {
    at = SkipSpace(at, end);
    if (at == end || *at != ':') return nullptr;
  }
  return at + 1;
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

const char* SkipPlainValue(const char* at, const char* end) {
  char closers[kPlainDepth];
  int depth = 0;
  PlainScalar number;
  for (;;) {
    // A value starts at `at`, or the white space before it. Most values of
    // a listing are strings.
    if (at == end) return nullptr;
    if (*at == '"') {
      at = ScanPlainString(at + 1, end);
      if (at == nullptr) return nullptr;
      ++at;
    } else {
      switch (*at) {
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
        case ' ':
        case '\n':
        case '\r':
        case '\t':
          at = SkipSpace(at, end);
          continue;
        default:
          if (*at != '-' && !isDigit(*at)) return nullptr;
          at = scanNumber(at, end, number);
          break;
      }
      if (at == nullptr) return nullptr;
    }
    // After a value: close what it ends, or go on to the next one. Compact
    // text has no white space here; the test for it comes last.
    for (;;) {
      if (depth == 0) return at;
      if (at == end) return nullptr;
      const char c = *at;
      if (c == ',') {
        ++at;
        if (closers[depth - 1] == '}' && (at = scanKey(SkipSpace(at, end), end)) == nullptr) {
          return nullptr;
        }
        break;
      }
      if (c == closers[depth - 1]) {
        ++at;
        --depth;
        continue;
      }
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return nullptr;
      at = SkipSpace(at, end);
    }
  }
}

}  // namespace sdk::json
