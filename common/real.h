#pragma once

#include <bit>
#include <cstdint>

#include "common/stop.h"

namespace halving {

// The program's one number type, held as its 48-bit image in the low bits
// of a 64-bit word: the sign at bit 47, the exponent at bits 46..39 (bias
// 129, 0 meaning zero) and a 39-bit fraction with an implied leading 1 at
// bits 38..0, for the value (-1)^sign * 2^(exponent - 129) * (1 + fraction /
// 2^39). Zero is only ever the image 0. Every operation is exact integer
// arithmetic on the images that ends in RoundAndPack, the one rounding.
struct Real {
  std::uint64_t image = 0;
  friend constexpr bool operator==(Real x, Real y) = default;
};

inline constexpr int kFractionBits = 39;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;
inline constexpr std::uint64_t kFractionMask = kHiddenBit - 1;
inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 47;
inline constexpr std::uint64_t kMagnitudeMask = kSignBit - 1;
inline constexpr int kExponentBias = 129;
inline constexpr int kMaxExponent = 255;

// The Real of an image: +0 for any image whose exponent is 0, and bits
// above the 48 ignored.
constexpr Real RealOfImage(std::uint64_t image) {
  if ((image & kMagnitudeMask) >> kFractionBits == 0) return Real{};
  return Real{image & (kSignBit | kMagnitudeMask)};
}

// The fields of a Real: its sign, its biased exponent (0 for zero) and its
// significand, the fraction with its leading 1 at bit 39 (0 for zero).
constexpr bool IsNegative(Real x) { return (x.image & kSignBit) != 0; }
constexpr int ExponentOf(Real x) {
  return static_cast<int>((x.image & kMagnitudeMask) >> kFractionBits);
}
constexpr std::uint64_t SignificandOf(Real x) {
  return x.image == 0 ? 0 : (x.image & kFractionMask) | kHiddenBit;
}

// The Real of nonzero fields, exponent in [1, kMaxExponent].
constexpr Real RealOfFields(bool negative, int exponent,
                            std::uint64_t fraction) {
  return Real{(negative ? kSignBit : 0) |
              static_cast<std::uint64_t>(exponent) << kFractionBits | fraction};
}

inline constexpr Real kLargestReal = RealOfImage(kMagnitudeMask);
inline constexpr Real kSmallestReal = RealOfImage(kHiddenBit);

// The result of rounding: a value, or the note that it lies above the range.
struct Rounded {
  Real value;
  bool overflow;
};

// The one rounding step that every operation and every number read ends
// in, with `sign` the sign bit of the result. `significand` holds the exact
// result with its leading 1 at bit 62 (any inexact remainder below bit 0
// jammed into bit 0), scaled so that the value is significand / 2^62 *
// 2^(exponent - 129). Keeps 40 bits, rounding to nearest with ties to even on
// the guard bit (bit 22) and the sticky bits below it; then a result above
// the largest Real overflows and one below the smallest becomes +0.
constexpr Rounded RoundAndPack(std::uint64_t sign, int exponent,
                               std::uint64_t significand) {
  constexpr int kDropped = 62 - kFractionBits;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDropped - 1);
  // Just under half a unit, and one more where the last bit that stays is
  // 1, carries into the bits that stay exactly where the dropped bits lie
  // above half a unit or on half a unit of an odd result; bit 63 leaves
  // room for that carry.
  const std::uint64_t rounded =
      (significand + (kHalf - 1) + (significand >> kDropped & 1)) >> kDropped;
  // Adding the significand, leading 1 and all, to the exponent less one
  // makes the carry of a rounding up to 2^40 one more in the exponent.
  const std::uint64_t magnitude =
      (static_cast<std::uint64_t>(exponent - 1) << kFractionBits) + rounded;
  // An exponent from 1 to 254 stays in range even with that carry; at the
  // edges the magnitude tells, which lies in [2^39, 2^47) for a Real (an
  // exponent below 1 wraps round to a large word).
  if (static_cast<unsigned>(exponent - 1) >= kMaxExponent - 1 &&
      magnitude - kHiddenBit >= kSignBit - kHiddenBit) [[unlikely]] {
    // The value of an overflow is never used, as the run stops there. It
    // is left to depend on the operands, so that the code after one
    // operation's stop is not the same as after another's, which a
    // compiler could merge into one place, and so one location.
    const bool overflow = exponent > 0;
    return {Real{overflow ? significand : 0}, overflow};
  }
  return {Real{sign | magnitude}, false};
}

// `whole` * 2^(exponent - 129 - 62), rounded, for a nonzero `whole` below
// 2^63: its leading 1 moved up to bit 62 first.
constexpr Rounded RoundScaled(std::uint64_t sign, int exponent,
                              std::uint64_t whole) {
  const int zeros = std::countl_zero(whole);
  return RoundAndPack(sign, exponent + 1 - zeros, whole << (zeros - 1));
}

namespace real_internal {

// The significand of a nonzero Real.
constexpr std::uint64_t Significand(std::uint64_t image) {
  return (image & kFractionMask) | kHiddenBit;
}

// The significand of a nonzero magnitude moved up to bit 61: its fraction
// moved to the top of the word, which drops the exponent, then back down
// three places below the leading 1. Shifts take no 64-bit constants.
constexpr std::uint64_t SignificandAt61(std::uint64_t magnitude) {
  return magnitude << 25 >> 3 | std::uint64_t{1} << 61;
}

}  // namespace real_internal

constexpr Rounded Sum(Real x, Real y) {
  // The operand of the larger magnitude gives the sign and the exponent.
  std::uint64_t larger = x.image & kMagnitudeMask;
  std::uint64_t smaller = y.image & kMagnitudeMask;
  std::uint64_t sign = x.image & kSignBit;
  if (larger < smaller) {
    const std::uint64_t magnitude = larger;
    larger = smaller;
    smaller = magnitude;
    sign = y.image & kSignBit;
  }
  if (smaller == 0) return {Real{sign | larger}, false};
  const int exponent = static_cast<int>(larger >> kFractionBits);
  // Leading 1 at bit 61, leaving a bit above for the carry of a sum and 22
  // bits below, so that aligning by up to 22 places loses nothing; further
  // places jam what is shifted out into bit 0, well below the guard bit.
  // From 62 places on, the smaller is all sticky.
  const std::uint64_t sig_larger = real_internal::SignificandAt61(larger);
  const std::uint64_t sig_smaller = real_internal::SignificandAt61(smaller);
  const int shift = exponent - static_cast<int>(smaller >> kFractionBits);
  std::uint64_t addend = 1;
  if (shift <= 22) {
    addend = sig_smaller >> shift;
  } else if (shift < 62) {
    const std::uint64_t lost = sig_smaller & ~(~std::uint64_t{0} << shift);
    addend = sig_smaller >> shift | (lost != 0 ? 1 : 0);
  }
  std::uint64_t sum = sig_larger + addend;
  if (((x.image ^ y.image) & kSignBit) != 0) {
    sum = sig_larger - addend;
    if (sum == 0) return {Real{}, false};  // exact cancellation gives +0
  }
  return RoundScaled(sign, exponent + 1, sum);
}

// x plus y with its sign turned: a zero y gives a sign to nothing, as Sum
// takes the sign of the larger magnitude, and of x where both are 0.
constexpr Rounded Difference(Real x, Real y) {
  return Sum(x, Real{y.image ^ kSignBit});
}

constexpr Rounded Product(Real x, Real y) {
  if (x.image == 0 || y.image == 0) return {Real{}, false};
  // Two 40-bit significands give an 80-bit product with its leading 1 at
  // bit 78 or 79. Its top 63 bits come from the high 23 bits of y, and from
  // its low 17 bits moved down past the 17 bits below them, which are
  // sticky: plain 64-bit arithmetic on every processor, no sum above 2^63.
  const std::uint64_t sig_x = real_internal::Significand(x.image);
  const std::uint64_t sig_y = real_internal::Significand(y.image);
  const std::uint64_t low = sig_x * (sig_y & 0x1FFFF);
  std::uint64_t product =
      (sig_x * (sig_y >> 17) + (low >> 17)) | ((low & 0x1FFFF) != 0 ? 1 : 0);
  int exponent = ExponentOf(x) + ExponentOf(y) - kExponentBias + 1;
  // The leading 1 at bit 62, or at 61 and then moved up one place.
  if (product >> 62 == 0) {
    product <<= 1;
    --exponent;
  }
  return RoundAndPack((x.image ^ y.image) & kSignBit, exponent, product);
}

// n / d for a divisor below 2^40, as a significand: whole quotient bits
// from 64-bit divisions of the remainder moved up by 23 places each time,
// until there are 42 or more (40 kept, a guard bit and one below), with
// whether a remainder is left jammed into bit 0, below the guard bit. `scale`
// is set to the number of places the quotient was moved up.
constexpr std::uint64_t QuotientBits(std::uint64_t n, std::uint64_t d,
                                     int& scale) {
  std::uint64_t quotient = n / d, remainder = n % d;
  scale = 0;
  while (quotient >> 41 == 0) {
    const std::uint64_t moved = remainder << 23;
    quotient = quotient << 23 | moved / d;
    remainder = moved % d;
    scale += 23;
  }
  return quotient | (remainder != 0 ? 1 : 0);
}

// A quotient by zero counts as too large.
constexpr Rounded Quotient(Real x, Real y) {
  if (y.image == 0) return {Real{}, true};
  if (x.image == 0) return {Real{}, false};
  int scale = 0;
  const std::uint64_t bits =
      QuotientBits(real_internal::Significand(x.image) << 23,
                   real_internal::Significand(y.image), scale);
  // bits / 2^(23 + scale) is the quotient of the significands.
  return RoundScaled(
      (x.image ^ y.image) & kSignBit,
      ExponentOf(x) - ExponentOf(y) + kExponentBias + 62 - 23 - scale, bits);
}

constexpr Real Abs(Real x) { return Real{x.image & kMagnitudeMask}; }

// Images of the same sign are ordered by magnitude; the negative ones lie
// below +0, turned round.
constexpr std::int64_t OrderOf(Real x) {
  const auto magnitude = static_cast<std::int64_t>(x.image & kMagnitudeMask);
  return IsNegative(x) ? -magnitude : magnitude;
}
constexpr bool operator<(Real x, Real y) { return OrderOf(x) < OrderOf(y); }
constexpr bool operator>(Real x, Real y) { return y < x; }

namespace real_internal {

// Inlined into every operation, so that each stops the run from a place of
// its own (see StopWithOverflow).
[[gnu::always_inline]] constexpr Real Checked(Rounded rounded) {
  if (rounded.overflow) [[unlikely]] {
    StopWithOverflow();
  }
  return rounded.value;
}

}  // namespace real_internal

// The operations that stop the run when a result overflows, inlined even
// unoptimized, so that each use has a location of its own.
[[gnu::always_inline]] inline Real operator+(Real x, Real y) {
  return real_internal::Checked(Sum(x, y));
}
[[gnu::always_inline]] inline Real operator-(Real x, Real y) {
  return real_internal::Checked(Difference(x, y));
}
[[gnu::always_inline]] inline Real operator*(Real x, Real y) {
  return real_internal::Checked(Product(x, y));
}
[[gnu::always_inline]] inline Real operator/(Real x, Real y) {
  return real_internal::Checked(Quotient(x, y));
}

}  // namespace halving
