#pragma once

#include <bit>
#include <cstdint>

#include "common/stop.h"

namespace halving {

// The program's one number type: 48 bits of sign (bit 47), exponent
// (bits 46..39, bias 129, 0 meaning zero) and a 39-bit fraction with an
// implied leading 1 (bits 38..0). The value is
// (-1)^sign * 2^(exponent - 129) * (1 + fraction / 2^39).
//
// The exponent sits above the fraction, so for values of one sign the
// magnitudes order like the integers holding them. Zero is only ever +0,
// stored as all bits clear.
struct Real {
  std::uint64_t bits = 0;
  friend constexpr bool operator==(Real, Real) = default;
};

inline constexpr int kFractionBits = 39;
inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 39;
inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 47;
inline constexpr std::uint64_t kMagnitudeMask = kSignBit - 1;
inline constexpr int kExponentBias = 129;
inline constexpr int kMaxExponent = 255;

inline constexpr Real kLargestReal{kMagnitudeMask};
inline constexpr Real kSmallestReal{std::uint64_t{1} << 39};

// The result of rounding: a value, or word that it lies above the range.
struct Rounded {
  Real value;
  bool overflow;
};

// The one rounding step that every operation ends in. `significand` holds
// the exact result with its leading 1 at bit 63 (any inexact remainder below
// bit 0 jammed into bit 0), scaled so that the value is
// significand / 2^63 * 2^(exponent - 129). Keeps 40 bits, rounding to
// nearest with ties to even on the guard bit (bit 23) and the sticky bits
// below it; then a result above the largest Real overflows and one below
// the smallest becomes +0.
constexpr Rounded RoundAndPack(bool negative, int exponent,
                               std::uint64_t significand) {
  constexpr int kDropped = 64 - 40;
  constexpr std::uint64_t kGuard = std::uint64_t{1} << (kDropped - 1);
  constexpr std::uint64_t kSticky = kGuard - 1;
  std::uint64_t kept = significand >> kDropped;
  const bool guard = (significand & kGuard) != 0;
  const bool sticky = (significand & kSticky) != 0;
  if (guard && (sticky || (kept & 1) != 0)) {
    ++kept;
    if (kept >> 40 != 0) {  // 1.11...1 rounded up to 10.00...0
      kept >>= 1;
      ++exponent;
    }
  }
  if (exponent > kMaxExponent) return {Real{}, true};
  if (exponent < 1) return {Real{}, false};
  return {Real{(negative ? kSignBit : 0) |
               static_cast<std::uint64_t>(exponent) << kFractionBits |
               (kept & kFractionMask)},
          false};
}

namespace real_internal {

// 128-bit integers, a compiler extension: products and quotients of
// significands need them.
__extension__ typedef unsigned __int128 UnsignedWide;

constexpr Real Checked(Rounded rounded) {
  if (rounded.overflow) [[unlikely]] {
    StopWithError(kErrorOverflow);
  }
  return rounded.value;
}

constexpr int ExponentOf(std::uint64_t magnitude) {
  return static_cast<int>(magnitude >> kFractionBits);
}

constexpr std::uint64_t SignificandOf(std::uint64_t magnitude) {
  return (magnitude & kFractionMask) | kHiddenBit;
}

}  // namespace real_internal

constexpr Real Abs(Real x) { return Real{x.bits & kMagnitudeMask}; }

constexpr Real operator-(Real x) {
  return x.bits == 0 ? x : Real{x.bits ^ kSignBit};
}

// The exact operations, each rounded once. The operators below stop the run
// when a result overflows; these report it, for number reading and tests.

constexpr Rounded Sum(Real x, Real y) {
  using namespace real_internal;
  std::uint64_t mag_x = x.bits & kMagnitudeMask;
  std::uint64_t mag_y = y.bits & kMagnitudeMask;
  if (mag_x < mag_y) {
    const std::uint64_t mag = mag_x;
    mag_x = mag_y;
    mag_y = mag;
    const Real value = x;
    x = y;
    y = value;
  }
  if (mag_y == 0) return {x, false};
  const int exponent = ExponentOf(mag_x);
  // Leading 1 at bit 62, leaving a bit above for the carry of a sum and 23
  // bits below, so that aligning by up to 23 places loses nothing and the
  // sticky bit jammed into bit 0 lies well below the guard bit.
  const std::uint64_t sig_x = SignificandOf(mag_x) << 23;
  std::uint64_t sig_y = SignificandOf(mag_y) << 23;
  const int shift = exponent - ExponentOf(mag_y);
  if (shift >= 63) {
    sig_y = 1;
  } else {
    const std::uint64_t lost = sig_y & ((std::uint64_t{1} << shift) - 1);
    sig_y = (sig_y >> shift) | (lost != 0 ? 1 : 0);
  }
  const bool same_sign = ((x.bits ^ y.bits) & kSignBit) == 0;
  const std::uint64_t sum = same_sign ? sig_x + sig_y : sig_x - sig_y;
  if (sum == 0) return {Real{}, false};  // exact cancellation gives +0
  const int leading_zeros = std::countl_zero(sum);
  return RoundAndPack((x.bits & kSignBit) != 0, exponent + 1 - leading_zeros,
                      sum << leading_zeros);
}

constexpr Rounded Difference(Real x, Real y) { return Sum(x, -y); }

constexpr Rounded Product(Real x, Real y) {
  using namespace real_internal;
  const std::uint64_t mag_x = x.bits & kMagnitudeMask;
  const std::uint64_t mag_y = y.bits & kMagnitudeMask;
  if (mag_x == 0 || mag_y == 0) return {Real{}, false};
  // Two 40-bit significands give an 80-bit product with its leading 1 at
  // bit 78 or 79.
  const UnsignedWide product =
      static_cast<UnsignedWide>(SignificandOf(mag_x)) * SignificandOf(mag_y);
  const int top = static_cast<int>(product >> 79);
  const int shift = 15 + top;
  const std::uint64_t lost =
      static_cast<std::uint64_t>(product) & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t significand =
      static_cast<std::uint64_t>(product >> shift) | (lost != 0 ? 1 : 0);
  return RoundAndPack(
      ((x.bits ^ y.bits) & kSignBit) != 0,
      ExponentOf(mag_x) + ExponentOf(mag_y) - kExponentBias + top, significand);
}

// A quotient by zero counts as too large.
constexpr Rounded Quotient(Real x, Real y) {
  using namespace real_internal;
  const std::uint64_t mag_x = x.bits & kMagnitudeMask;
  const std::uint64_t mag_y = y.bits & kMagnitudeMask;
  if (mag_y == 0) return {Real{}, true};
  if (mag_x == 0) return {Real{}, false};
  // The quotient of the significands lies in (1/2, 2); scaled by 2^63 it
  // fills 63 or 64 bits.
  const UnsignedWide dividend = static_cast<UnsignedWide>(SignificandOf(mag_x))
                                << 63;
  const std::uint64_t divisor = SignificandOf(mag_y);
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  const bool inexact = static_cast<std::uint64_t>(dividend % divisor) != 0;
  const int top = static_cast<int>(quotient >> 63);
  const std::uint64_t significand = (quotient << (1 - top)) | (inexact ? 1 : 0);
  return RoundAndPack(
      ((x.bits ^ y.bits) & kSignBit) != 0,
      ExponentOf(mag_x) - ExponentOf(mag_y) + kExponentBias - 1 + top,
      significand);
}

inline Real operator+(Real x, Real y) {
  return real_internal::Checked(Sum(x, y));
}
inline Real operator-(Real x, Real y) {
  return real_internal::Checked(Difference(x, y));
}
inline Real operator*(Real x, Real y) {
  return real_internal::Checked(Product(x, y));
}
inline Real operator/(Real x, Real y) {
  return real_internal::Checked(Quotient(x, y));
}

// Orders by value; with zero only ever +0 this is a plain integer order
// once negative values are mirrored below the positive ones.
constexpr std::int64_t OrderKey(Real x) {
  const auto magnitude = static_cast<std::int64_t>(x.bits & kMagnitudeMask);
  return (x.bits & kSignBit) != 0 ? -magnitude : magnitude;
}

constexpr bool operator<(Real x, Real y) { return OrderKey(x) < OrderKey(y); }
constexpr bool operator>(Real x, Real y) { return OrderKey(x) > OrderKey(y); }

// Exact conversions to and from double: every Real is a double. FromDouble
// rounds a double that is not a Real already (used for constants and tests).
constexpr double ToDouble(Real x) {
  if (x.bits == 0) return 0.0;
  constexpr int kDoubleBias = 1023;
  const std::uint64_t sign = (x.bits & kSignBit) << 16;
  const auto exponent = static_cast<std::uint64_t>(
      real_internal::ExponentOf(x.bits & kMagnitudeMask) - kExponentBias +
      kDoubleBias);
  return std::bit_cast<double>(sign | exponent << 52 |
                               (x.bits & kFractionMask) << (52 - 39));
}

constexpr Real FromDouble(double value) {
  constexpr int kDoubleBias = 1023;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  if (exponent == 0) return Real{};  // zero, or far below the Real range
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t significand = (fraction | std::uint64_t{1} << 52) << 11;
  return real_internal::Checked(RoundAndPack(
      (bits >> 63) != 0, exponent - kDoubleBias + kExponentBias, significand));
}

}  // namespace halving
