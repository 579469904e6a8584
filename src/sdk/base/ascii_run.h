// The leading run of a text that is ASCII, found eight bytes at a time.
//
// Table cells and messages are almost always plain ASCII; the checks that
// guard the slower per-character paths (control escaping, column width)
// read them a machine word per step instead of a byte.
//   AsciiRun(text)           bytes below 0x80
//   PrintableAsciiRun(text)  bytes 0x20 to 0x7E (no control, no DEL)
//   PrintableAsciiRunExcept(text, a, b)
//                            the same without the bytes `a` and `b` (the
//                            JSON writer's strings: no quote, no backslash)
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace sdk {

namespace ascii_run_detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::uint64_t load(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether any byte of `word` is below `n` (n at most 0x80); exact for the
// word as a whole.
constexpr bool anyBelow(std::uint64_t word, std::uint64_t n) {
  return ((word - kOnes * n) & ~word & kHighs) != 0;
}

constexpr bool anyEqual(std::uint64_t word, std::uint64_t n) {
  const std::uint64_t x = word ^ (kOnes * n);
  return ((x - kOnes) & ~x & kHighs) != 0;
}

}  // namespace ascii_run_detail

inline std::size_t AsciiRun(std::string_view text) {
  using namespace ascii_run_detail;
  std::size_t i = 0;
  while (i + 8 <= text.size() && (load(text.data() + i) & kHighs) == 0) i += 8;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

inline std::size_t PrintableAsciiRun(std::string_view text) {
  using namespace ascii_run_detail;
  std::size_t i = 0;
  while (i + 8 <= text.size()) {
    const std::uint64_t word = load(text.data() + i);
    if ((word & kHighs) != 0 || anyBelow(word, 0x20) || anyEqual(word, 0x7F)) break;
    i += 8;
  }
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7F) break;
    ++i;
  }
  return i;
}

// Texts here are mostly short (keys, names, IDs), so the end of the text
// is read as one padded word too, and the first byte outside the run is
// found in the word's mask: in each test below the lowest flagged byte is
// exact (a borrow only runs upwards from a flagged byte).
inline std::size_t PrintableAsciiRunExcept(std::string_view text, char a, char b) {
  using namespace ascii_run_detail;
  const auto byteA = static_cast<unsigned char>(a), byteB = static_cast<unsigned char>(b);
  const auto outside = [byteA, byteB](std::uint64_t word) {
    const auto equal = [word](std::uint64_t n) {
      const std::uint64_t x = word ^ (kOnes * n);
      return (x - kOnes) & ~x & kHighs;
    };
    return (word & kHighs) | ((word - kOnes * 0x20) & ~word & kHighs) | equal(0x7F) | equal(byteA) |
           equal(byteB);
  };
  if constexpr (std::endian::native == std::endian::little) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      if (const std::uint64_t mask = outside(load(text.data() + i)); mask != 0) {
        return i + static_cast<std::size_t>(std::countr_zero(mask)) / 8;
      }
    }
    if (i == text.size()) return i;
    std::uint64_t word = kOnes * 'a';
    std::memcpy(&word, text.data() + i, text.size() - i);
    const std::uint64_t mask = outside(word);
    return mask == 0 ? text.size() : i + static_cast<std::size_t>(std::countr_zero(mask)) / 8;
  } else {
    std::size_t i = 0;
    while (i < text.size()) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x20 || c >= 0x7F || c == byteA || c == byteB) break;
      ++i;
    }
    return i;
  }
}

}  // namespace sdk
