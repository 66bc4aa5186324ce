#pragma once

#include <bit>
#include <cstdint>

#include "common/real_format.h"
#include "common/unsigned_wide.h"

namespace halving {

// Each operation in exact integer arithmetic on the 48-bit images, ending
// in RoundAndPack: the reference that the double carrier is tested
// against and falls back on where the hardware's result cannot decide, and
// the carrier itself where there is no floating-point hardware.
namespace exact {

constexpr int ExponentOfImage(std::uint64_t magnitude) {
  return static_cast<int>(magnitude >> kFractionBits);
}

constexpr std::uint64_t SignificandOfImage(std::uint64_t magnitude) {
  return (magnitude & kFractionMask) | kHiddenBit;
}

constexpr Rounded Sum(Real real_x, Real real_y) {
  std::uint64_t x = PackedBits(real_x), y = PackedBits(real_y);
  std::uint64_t mag_x = x & kMagnitudeMask;
  std::uint64_t mag_y = y & kMagnitudeMask;
  if (mag_x < mag_y) {
    const std::uint64_t mag = mag_x;
    mag_x = mag_y;
    mag_y = mag;
    const std::uint64_t value = x;
    x = y;
    y = value;
  }
  if (mag_y == 0) return {FromPackedBits(x), false};
  const int exponent = ExponentOfImage(mag_x);
  // Leading 1 at bit 62, leaving a bit above for the carry of a sum and 23
  // bits below, so that aligning by up to 23 places loses nothing and the
  // sticky bit jammed into bit 0 lies well below the guard bit.
  const std::uint64_t sig_x = SignificandOfImage(mag_x) << 23;
  std::uint64_t sig_y = SignificandOfImage(mag_y) << 23;
  const int shift = exponent - ExponentOfImage(mag_y);
  if (shift >= 63) {
    sig_y = 1;
  } else {
    const std::uint64_t lost = sig_y & ((std::uint64_t{1} << shift) - 1);
    sig_y = (sig_y >> shift) | (lost != 0 ? 1 : 0);
  }
  const bool same_sign = ((x ^ y) & kSignBit) == 0;
  const std::uint64_t sum = same_sign ? sig_x + sig_y : sig_x - sig_y;
  if (sum == 0) return {Real{}, false};  // exact cancellation gives +0
  const int leading_zeros = std::countl_zero(sum);
  return RoundAndPack((x & kSignBit) != 0, exponent + 1 - leading_zeros,
                      sum << leading_zeros);
}

// x plus the negated y (+0 stays +0).
constexpr Rounded Difference(Real x, Real y) {
  const std::uint64_t packed = PackedBits(y);
  return Sum(x, FromPackedBits(packed == 0 ? 0 : packed ^ kSignBit));
}

constexpr Rounded Product(Real real_x, Real real_y) {
  const std::uint64_t x = PackedBits(real_x), y = PackedBits(real_y);
  const std::uint64_t mag_x = x & kMagnitudeMask;
  const std::uint64_t mag_y = y & kMagnitudeMask;
  if (mag_x == 0 || mag_y == 0) return {Real{}, false};
  // Two 40-bit significands give an 80-bit product with its leading 1 at
  // bit 78 or 79.
  const UnsignedWide product =
      static_cast<UnsignedWide>(SignificandOfImage(mag_x)) *
      SignificandOfImage(mag_y);
  const int top = static_cast<int>(product >> 79);
  const int shift = 15 + top;
  const std::uint64_t lost =
      static_cast<std::uint64_t>(product) & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t significand =
      static_cast<std::uint64_t>(product >> shift) | (lost != 0 ? 1 : 0);
  return RoundAndPack(
      ((x ^ y) & kSignBit) != 0,
      ExponentOfImage(mag_x) + ExponentOfImage(mag_y) - kExponentBias + top,
      significand);
}

// A quotient by zero counts as too large.
constexpr Rounded Quotient(Real real_x, Real real_y) {
  const std::uint64_t x = PackedBits(real_x), y = PackedBits(real_y);
  const std::uint64_t mag_x = x & kMagnitudeMask;
  const std::uint64_t mag_y = y & kMagnitudeMask;
  if (mag_y == 0) return {Real{}, true};
  if (mag_x == 0) return {Real{}, false};
  // The quotient of the significands lies in (1/2, 2); scaled by 2^63 it
  // fills 63 or 64 bits.
  const UnsignedWide dividend =
      static_cast<UnsignedWide>(SignificandOfImage(mag_x)) << 63;
  const std::uint64_t divisor = SignificandOfImage(mag_y);
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  const bool inexact = static_cast<std::uint64_t>(dividend % divisor) != 0;
  const int top = static_cast<int>(quotient >> 63);
  const std::uint64_t significand = (quotient << (1 - top)) | (inexact ? 1 : 0);
  return RoundAndPack(
      ((x ^ y) & kSignBit) != 0,
      ExponentOfImage(mag_x) - ExponentOfImage(mag_y) + kExponentBias - 1 + top,
      significand);
}

// x * 2: exact, one more in the exponent field, unless that leaves the
// range.
constexpr Rounded Twice(Real real_x) {
  const std::uint64_t x = PackedBits(real_x);
  const int exponent = ExponentOfImage(x & kMagnitudeMask);
  if (exponent == 0) return {real_x, false};
  if (exponent == kMaxExponent) return {Real{}, true};
  return {FromPackedBits(x + (std::uint64_t{1} << kFractionBits)), false};
}

// The rest of what a carrier offers, on images, for the carrier without
// floating-point hardware (see real.h).
constexpr Real Abs(Real x) {
  return FromPackedBits(PackedBits(x) & kMagnitudeMask);
}

// 0 - x: +0 stays +0.
constexpr Real operator-(Real x) {
  const std::uint64_t packed = PackedBits(x);
  return FromPackedBits(packed == 0 ? 0 : packed ^ kSignBit);
}

// k + 1 for a whole number k >= 0, as the search counts; it never leaves
// the range.
constexpr Real Incremented(Real k) {
  return Sum(k, FromPackedBits(std::uint64_t{kExponentBias} << kFractionBits))
      .value;
}

// Images of the same sign ordered by magnitude; the negative ones below +0
// and turned round.
constexpr std::int64_t OrderOf(Real x) {
  const std::uint64_t packed = PackedBits(x);
  const auto magnitude = static_cast<std::int64_t>(packed & kMagnitudeMask);
  return (packed & kSignBit) != 0 ? -magnitude : magnitude;
}
constexpr bool operator<(Real x, Real y) { return OrderOf(x) < OrderOf(y); }
constexpr bool operator>(Real x, Real y) { return y < x; }

}  // namespace exact

}  // namespace halving
