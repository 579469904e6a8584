/*
 * Turns a positive finite double into decimal digits and a power of ten with integer arithmetic
 * only. DigitsOf takes the value and the midpoints to its neighbours and scales all three by one
 * cached power of ten. generateDigits then emits digits of the upper bound until what is left fits
 * inside the interval, and round steps the last digit down towards the value. The stages rely on
 * normalized inputs that share one exponent.
 */
#include "sdk/json/float_text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

// Grisu2 after Florian Loitsch's reference implementation (MIT licence,
// Copyright (c) 2009 Florian Loitsch), with the choice of cached powers and
// the rounding step of the variant the program's files were written with
// (nlohmann-json's, MIT licence, Copyright (c) 2013-2022 Niels Lohmann), so
// a number read from such a file is written back with the same digits. The
// licence text is in the package's copyright file.

namespace sdk::json {
namespace {

// f * 2^e
struct DiyFp {
  std::uint64_t f = 0;
  int e = 0;
};

// Both must have the same exponent and x.f must not be below y.f, or the unsigned difference
// wraps.
DiyFp subtract(const DiyFp& x, const DiyFp& y) { return {x.f - y.f, x.e}; }

// x * y, the upper 64 bits rounded (ties up).
DiyFp multiply(const DiyFp& x, const DiyFp& y) {
  // The full product needs 128 bits, so it is built from 32-bit halves. `middle` gathers bits 32
  // to 63; adding 2^31 to it adds half a unit of the result, which does the rounding.
  const std::uint64_t xLow = x.f & 0xFFFFFFFFu, xHigh = x.f >> 32u;
  const std::uint64_t yLow = y.f & 0xFFFFFFFFu, yHigh = y.f >> 32u;
  const std::uint64_t p0 = xLow * yLow, p1 = xLow * yHigh, p2 = xHigh * yLow, p3 = xHigh * yHigh;
  std::uint64_t middle = (p0 >> 32u) + (p1 & 0xFFFFFFFFu) + (p2 & 0xFFFFFFFFu);
  middle += std::uint64_t{1} << 31u;
  return {p3 + (p2 >> 32u) + (p1 >> 32u) + (middle >> 32u), x.e + y.e + 64};
}

// x.f must not be zero, or the loop would never end.
DiyFp normalize(DiyFp x) {
  while ((x.f >> 63u) == 0) {
    x.f <<= 1u;
    x.e--;
  }
  return x;
}

DiyFp normalizeTo(const DiyFp& x, int exponent) { return {x.f << (x.e - exponent), exponent}; }

// The value and the midpoints to its neighbours, all normalized, the
// midpoints on the upper one's exponent.
struct Boundaries {
  DiyFp w, minus, plus;
};

Boundaries boundariesOf(double value) {
  constexpr int kPrecision = std::numeric_limits<double>::digits;
  // Includes the 52 fraction bits, so the significand is an integer: 1.0 has a biased exponent of
  // 1023 and becomes 2^52 * 2^-52.
  constexpr int kBias = std::numeric_limits<double>::max_exponent - 1 + (kPrecision - 1);
  constexpr int kMinExponent = 1 - kBias;
  constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << (kPrecision - 1);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint64_t biased = bits >> (kPrecision - 1);
  const std::uint64_t fraction = bits & (kHiddenBit - 1);
  const DiyFp v = biased == 0 ? DiyFp{fraction, kMinExponent}
                              : DiyFp{fraction + kHiddenBit, static_cast<int>(biased) - kBias};
  // At a power of two the neighbour below is half as far away as the one above, so its midpoint
  // needs a quarter unit. With a biased exponent of 1 the spacing below is the same, hence the
  // second test.
  const bool lowerIsCloser = fraction == 0 && biased > 1;
  const DiyFp plus{2 * v.f + 1, v.e - 1};
  const DiyFp minus = lowerIsCloser ? DiyFp{4 * v.f - 1, v.e - 2} : DiyFp{2 * v.f - 1, v.e - 1};
  const DiyFp wPlus = normalize(plus);
  // 2f + 1 has exactly one bit more than f, so the normalized value and upper midpoint also get
  // the same exponent.
  return {normalize(v), normalizeTo(minus, wPlus.e), wPlus};
}

constexpr int kAlpha = -60;

// c = f * 2^e ~= 10^k
struct CachedPower {
  std::uint64_t f;
  int e;
  int k;
};

// A power of ten c such that the product of a normalized w = f * 2^e with
// it has an exponent within [-60, -32].
CachedPower cachedPowerFor(int e) {
  constexpr int kMinDecimalExponent = -300;
  constexpr int kDecimalStep = 8;
  static constexpr std::array<CachedPower, 79> kPowers = {{
      {0xAB70FE17C79AC6CA, -1060, -300}, {0xFF77B1FCBEBCDC4F, -1034, -292},
      {0xBE5691EF416BD60C, -1007, -284}, {0x8DD01FAD907FFC3C, -980, -276},
      {0xD3515C2831559A83, -954, -268},  {0x9D71AC8FADA6C9B5, -927, -260},
      {0xEA9C227723EE8BCB, -901, -252},  {0xAECC49914078536D, -874, -244},
      {0x823C12795DB6CE57, -847, -236},  {0xC21094364DFB5637, -821, -228},
      {0x9096EA6F3848984F, -794, -220},  {0xD77485CB25823AC7, -768, -212},
      {0xA086CFCD97BF97F4, -741, -204},  {0xEF340A98172AACE5, -715, -196},
      {0xB23867FB2A35B28E, -688, -188},  {0x84C8D4DFD2C63F3B, -661, -180},
      {0xC5DD44271AD3CDBA, -635, -172},  {0x936B9FCEBB25C996, -608, -164},
      {0xDBAC6C247D62A584, -582, -156},  {0xA3AB66580D5FDAF6, -555, -148},
      {0xF3E2F893DEC3F126, -529, -140},  {0xB5B5ADA8AAFF80B8, -502, -132},
      {0x87625F056C7C4A8B, -475, -124},  {0xC9BCFF6034C13053, -449, -116},
      {0x964E858C91BA2655, -422, -108},  {0xDFF9772470297EBD, -396, -100},
      {0xA6DFBD9FB8E5B88F, -369, -92},   {0xF8A95FCF88747D94, -343, -84},
      {0xB94470938FA89BCF, -316, -76},   {0x8A08F0F8BF0F156B, -289, -68},
      {0xCDB02555653131B6, -263, -60},   {0x993FE2C6D07B7FAC, -236, -52},
      {0xE45C10C42A2B3B06, -210, -44},   {0xAA242499697392D3, -183, -36},
      {0xFD87B5F28300CA0E, -157, -28},   {0xBCE5086492111AEB, -130, -20},
      {0x8CBCCC096F5088CC, -103, -12},   {0xD1B71758E219652C, -77, -4},
      {0x9C40000000000000, -50, 4},      {0xE8D4A51000000000, -24, 12},
      {0xAD78EBC5AC620000, 3, 20},       {0x813F3978F8940984, 30, 28},
      {0xC097CE7BC90715B3, 56, 36},      {0x8F7E32CE7BEA5C70, 83, 44},
      {0xD5D238A4ABE98068, 109, 52},     {0x9F4F2726179A2245, 136, 60},
      {0xED63A231D4C4FB27, 162, 68},     {0xB0DE65388CC8ADA8, 189, 76},
      {0x83C7088E1AAB65DB, 216, 84},     {0xC45D1DF942711D9A, 242, 92},
      {0x924D692CA61BE758, 269, 100},    {0xDA01EE641A708DEA, 295, 108},
      {0xA26DA3999AEF774A, 322, 116},    {0xF209787BB47D6B85, 348, 124},
      {0xB454E4A179DD1877, 375, 132},    {0x865B86925B9BC5C2, 402, 140},
      {0xC83553C5C8965D3D, 428, 148},    {0x952AB45CFA97A0B3, 455, 156},
      {0xDE469FBD99A05FE3, 481, 164},    {0xA59BC234DB398C25, 508, 172},
      {0xF6C69A72A3989F5C, 534, 180},    {0xB7DCBF5354E9BECE, 561, 188},
      {0x88FCF317F22241E2, 588, 196},    {0xCC20CE9BD35C78A5, 614, 204},
      {0x98165AF37B2153DF, 641, 212},    {0xE2A0B5DC971F303A, 667, 220},
      {0xA8D9D1535CE3B396, 694, 228},    {0xFB9B7CD9A4A7443C, 720, 236},
      {0xBB764C4CA7A44410, 747, 244},    {0x8BAB8EEFB6409C1A, 774, 252},
      {0xD01FEF10A657842C, 800, 260},    {0x9B10A4E5E9913129, 827, 268},
      {0xE7109BFBA19C0C9D, 853, 276},    {0xAC2820D9623BF429, 880, 284},
      {0x80444B5E7AA7CF85, 907, 292},    {0xBF21E44003ACDD2D, 933, 300},
      {0x8E679C2F5E44FF8F, 960, 308},    {0xD433179D9C8CB841, 986, 316},
      {0x9E19DB92B4E31BA9, 1013, 324},
  }};
  // k is f * log10(2) rounded up, and the index rounds up to the next table entry. For 1.0, e is
  // -63, f is 2, k is 1 and the index is 38, the entry for 10^4; the product's exponent is -63 -
  // 50 + 64 = -49.
  const int f = kAlpha - e - 1;
  const int k = (f * 78913) / (1 << 18) + static_cast<int>(f > 0);
  const int index = (-kMinDecimalExponent + k + (kDecimalStep - 1)) / kDecimalStep;
  return kPowers[static_cast<std::size_t>(index)];
}

// k and 10^(k-1) such that 10^(k-1) <= n < 10^k (1 and 1 for n = 0).
int largestPowerOfTen(std::uint32_t n, std::uint32_t& power) {
  int k = 1;
  power = 1;
  while (k < 10 && n / power >= 10) {
    power *= 10;
    ++k;
  }
  return k;
}

// `distance` and `delta` run from the upper bound down to the value and to the lower bound; `rest`
// runs down to the digits so far. Each step lowers the last digit by one, worth tenK, while that
// stays in the interval and comes nearer the value. With distance 50, delta 90, rest 10 and tenK
// 30, one step moves rest to 40; another would reach 70, which is further off.
void round(std::string& digits, std::uint64_t distance, std::uint64_t delta, std::uint64_t rest,
           std::uint64_t tenK) {
  while (rest < distance && delta - rest >= tenK &&
         (rest + tenK < distance || distance - rest > rest + tenK - distance)) {
    digits.back()--;
    rest += tenK;
  }
}

// The digits of V = digits * 10^exponent with M- <= V <= M+, M- and M+
// normalized on one exponent within [-60, -32].
void generateDigits(std::string& digits, int& exponent, DiyFp low, DiyFp w, DiyFp high) {
  std::uint64_t delta = subtract(high, low).f;
  std::uint64_t distance = subtract(high, w).f;
  // 1.0 on the shared exponent, used to split `high` into an integer part that fits 32 bits and a
  // fraction.
  const DiyFp one{std::uint64_t{1} << -high.e, high.e};
  auto p1 = static_cast<std::uint32_t>(high.f >> -one.e);
  std::uint64_t p2 = high.f & (one.f - 1);
  std::uint32_t power = 0;
  int n = largestPowerOfTen(p1, power);
  while (n > 0) {
    const std::uint32_t d = p1 / power;
    p1 %= power;
    digits += static_cast<char>('0' + d);
    n--;
    const std::uint64_t rest = (std::uint64_t{p1} << -one.e) + p2;
    // The digits so far, followed by n zeros, already lie in the interval, so those zeros go into
    // the exponent.
    if (rest <= delta) {
      exponent += n;
      round(digits, distance, delta, rest, std::uint64_t{power} << -one.e);
      return;
    }
    power /= 10;
  }
  int m = 0;
  for (;;) {
    // p2 is below 2^60, so ten times it fits 64 bits. `delta` is below p2 here and `distance` is
    // no larger than `delta`, so they fit too; all three must scale together to stay comparable.
    p2 *= 10;
    const std::uint64_t d = p2 >> -one.e;
    p2 &= one.f - 1;
    digits += static_cast<char>('0' + d);
    m++;
    delta *= 10;
    distance *= 10;
    if (p2 <= delta) break;
  }
  exponent -= m;
  round(digits, distance, delta, p2, one.f);
}

}  // namespace

FloatDigits DigitsOf(double value) {
  const Boundaries b = boundariesOf(value);
  const CachedPower cached = cachedPowerFor(b.plus.e);
  const DiyFp c{cached.f, cached.e};
  const DiyFp w = multiply(b.w, c);
  const DiyFp wMinus = multiply(b.minus, c);
  const DiyFp wPlus = multiply(b.plus, c);
  FloatDigits out;
  // Undoes the scaling by 10^k.
  out.exponent = -cached.k;
  out.digits.reserve(20);
  // The products are rounded, so the interval is narrowed by one unit at each end to keep the
  // digits within the true midpoints.
  generateDigits(out.digits, out.exponent, DiyFp{wMinus.f + 1, wMinus.e}, w,
                 DiyFp{wPlus.f - 1, wPlus.e});
  return out;
}

}  // namespace sdk::json
