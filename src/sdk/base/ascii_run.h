// The leading run of a text that is ASCII, found a machine word or more at
// a time.
//
// Table cells and messages are almost always plain ASCII; the checks that
// guard the slower per-character paths (control escaping, column width)
// read them a machine word per step instead of a byte.
//   AsciiRun(text)           bytes below 0x80
//   PrintableAsciiRun(text)  bytes 0x20 to 0x7E (no control, no DEL)
//   PrintableAsciiRunExcept(text, a, b)
//                            the same without the bytes `a` and `b` (the
//                            JSON writer's strings: no quote, no backslash);
//                            CopyPrintableAsciiRunExcept copies it as well
//   ControlFreeRunExcept(text, a, b)
//                            bytes from 0x20 on, non-ASCII included, other
//                            than `a` and `b` (a JSON string's plain part)
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sdk {

namespace ascii_run_detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::uint64_t load(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The bytes of `word` equal to `n`, or below 0x20, as their high bits. In
// each test, and so in any of them or'ed together, the lowest flagged byte
// is exact (a borrow only runs upwards from a flagged byte).
inline std::uint64_t equal(std::uint64_t word, unsigned char n) {
  const std::uint64_t x = word ^ (kOnes * n);
  return (x - kOnes) & ~x & kHighs;
}
inline std::uint64_t controls(std::uint64_t word) { return (word - kOnes * 0x20) & ~word & kHighs; }

}  // namespace ascii_run_detail

inline std::size_t AsciiRun(std::string_view text) {
  using namespace ascii_run_detail;
  std::size_t i = 0;
  // A response body is mostly ASCII: 64 bytes a step while it lasts (the
  // high bits of four vectors at once), or 32 without SSE2.
#ifdef __SSE2__
  const auto vector = [&](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
  };
  while (i + 64 <= text.size() &&
         _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(vector(i), vector(i + 16)),
                                        _mm_or_si128(vector(i + 32), vector(i + 48)))) == 0) {
    i += 64;
  }
#endif
  while (i + 32 <= text.size() && ((load(text.data() + i) | load(text.data() + i + 8) |
                                    load(text.data() + i + 16) | load(text.data() + i + 24)) &
                                   kHighs) == 0) {
    i += 32;
  }
  while (i + 8 <= text.size() && (load(text.data() + i) & kHighs) == 0) i += 8;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

inline std::size_t PrintableAsciiRun(std::string_view text) {
  using namespace ascii_run_detail;
  std::size_t i = 0;
  while (i + 8 <= text.size()) {
    const std::uint64_t word = load(text.data() + i);
    if (((word & kHighs) | controls(word) | equal(word, 0x7F)) != 0) break;
    i += 8;
  }
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7F) break;
    ++i;
  }
  return i;
}

namespace ascii_run_detail {

// The bytes of `word` outside printable ASCII or equal to `a` or `b`, as
// their high bits.
inline std::uint64_t outsideExcept(std::uint64_t word, unsigned char a, unsigned char b) {
  return (word & kHighs) | controls(word) | equal(word, 0x7F) | equal(word, a) | equal(word, b);
}

// The last 1 to 7 bytes of `text`, from `at`, as the low bytes of a word
// (the others zero), read in fixed-size pieces: a call for a copy of
// variable length would cost more than the test. Little-endian only.
inline std::uint64_t tail(std::string_view text, std::size_t at) {
  const std::size_t n = text.size() - at;
  if (text.size() >= 8) return load(text.data() + text.size() - 8) >> 8 * (8 - n);
  const char* from = text.data() + at;
  std::uint64_t word = 0;
  std::size_t k = 0;
  if (n & 4) {
    std::uint32_t piece;
    std::memcpy(&piece, from, 4);
    word = piece;
    k = 4;
  }
  if (n & 2) {
    std::uint16_t piece;
    std::memcpy(&piece, from + k, 2);
    word |= std::uint64_t{piece} << 8 * k;
    k += 2;
  }
  if (n & 1) word |= std::uint64_t{static_cast<unsigned char>(from[k])} << 8 * k;
  return word;
}

// The leading run of bytes that `flagged` (a word's flags, as above) and
// `stops` (one byte) leave alone; with `out`, copied there word by word as
// it is found. Texts here are mostly short (keys, names, IDs), so the end
// of the text is read as one word too, padded with `pad` (flagged or not,
// the run ends at the text's end there), and the first byte outside the run
// is found in the word's flags.
template <bool kCopy, typename Flagged, typename Stops>
std::size_t runUntil(std::string_view text, const Flagged& flagged, const Stops& stops, char pad,
                     char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      const std::uint64_t word = load(text.data() + i);
      if constexpr (kCopy) std::memcpy(out + i, &word, sizeof word);
      if (const std::uint64_t mask = flagged(word); mask != 0) {
        return i + static_cast<std::size_t>(std::countr_zero(mask)) / 8;
      }
    }
    if (i == text.size()) return i;
    const std::uint64_t word = tail(text, i) | (kOnes * static_cast<unsigned char>(pad))
                                                   << 8 * (text.size() - i);
    if constexpr (kCopy) std::memcpy(out + i, &word, sizeof word);
    const std::uint64_t mask = flagged(word);
    return mask == 0 ? text.size() : i + static_cast<std::size_t>(std::countr_zero(mask)) / 8;
  } else {
    std::size_t i = 0;
    while (i < text.size() && !stops(static_cast<unsigned char>(text[i]))) {
      if constexpr (kCopy) out[i] = text[i];
      ++i;
    }
    return i;
  }
}

template <bool kCopy>
std::size_t runExcept(std::string_view text, char a, char b, char* out) {
  const auto byteA = static_cast<unsigned char>(a), byteB = static_cast<unsigned char>(b);
  return runUntil<kCopy>(
      text, [=](std::uint64_t word) { return outsideExcept(word, byteA, byteB); },
      [=](unsigned char c) { return c < 0x20 || c >= 0x7F || c == byteA || c == byteB; }, 'a', out);
}

}  // namespace ascii_run_detail

inline std::size_t PrintableAsciiRunExcept(std::string_view text, char a, char b) {
  return ascii_run_detail::runExcept<false>(text, a, b, nullptr);
}

// The same run, copied to `out` as it is found, for a writer that copies
// what it has checked in the same pass. `out` must have room for
// text.size() + 8 bytes: whole words are stored, so the bytes after the
// run may be overwritten up to the next multiple of eight.
inline std::size_t CopyPrintableAsciiRunExcept(std::string_view text, char a, char b, char* out) {
  return ascii_run_detail::runExcept<true>(text, a, b, out);
}

// The leading run of bytes from 0x20 on (DEL and every byte from 0x80
// included) other than `a` and `b`: the plain characters of a JSON string
// (no control, no quote, no backslash).
inline std::size_t ControlFreeRunExcept(std::string_view text, char a, char b) {
  using namespace ascii_run_detail;
  const auto byteA = static_cast<unsigned char>(a), byteB = static_cast<unsigned char>(b);
  return runUntil<false>(
      text,
      [=](std::uint64_t word) { return controls(word) | equal(word, byteA) | equal(word, byteB); },
      [=](unsigned char c) { return c < 0x20 || c == byteA || c == byteB; }, 'a', nullptr);
}

}  // namespace sdk
