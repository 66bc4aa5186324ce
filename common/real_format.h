#pragma once

#include <bit>
#include <cstdint>

#include "common/bit_cast.h"

namespace halving {

// The program's one number type. Its values are those of a 48-bit format:
// sign (bit 47), exponent (bits 46..39, bias 129, 0 meaning zero) and a
// 39-bit fraction with an implied leading 1 (bits 38..0); the value is
// (-1)^sign * 2^(exponent - 129) * (1 + fraction / 2^39). Zero is only ever
// +0.
//
// A Real is carried in one 64-bit word whose fields lie as the format's do,
// at other places: as its 48-bit image itself where there is no
// floating-point hardware (HALVING_INTEGER_REAL, see real_exact.h), and as
// the double of the same value elsewhere (see real_double.h), since every
// Real is a double: 40 significant bits within its 53, and an exponent range
// well inside its own.
inline constexpr int kFractionBits = 39;
inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 39;
inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 47;
inline constexpr std::uint64_t kMagnitudeMask = kSignBit - 1;
inline constexpr int kExponentBias = 129;
inline constexpr int kMaxExponent = 255;

// Where a carrier's word holds the fields: the sign at the top bit, the
// fraction ending at bit 0 or below it, the exponent right above the
// fraction with a bias of its own. Zero is the word 0.
struct WordLayout {
  int sign_bit;
  int exponent_shift;
  int exponent_bias;
};
inline constexpr WordLayout kImageLayout{47, kFractionBits, kExponentBias};
inline constexpr WordLayout kDoubleLayout{63, 52, 1023};

#if defined(HALVING_INTEGER_REAL)
struct Real {
  std::uint64_t word = 0;
  friend constexpr bool operator==(Real x, Real y) = default;
};
inline constexpr WordLayout kCarrierLayout = kImageLayout;
constexpr std::uint64_t WordOf(Real x) { return x.word; }
constexpr Real RealOfWord(std::uint64_t word) { return Real{word}; }
#else
struct Real {
  double value = 0.0;
  // The same representation: for Reals, the same value.
  friend constexpr bool operator==(Real x, Real y) {
    return BitCast<std::uint64_t>(x.value) == BitCast<std::uint64_t>(y.value);
  }
};
inline constexpr WordLayout kCarrierLayout = kDoubleLayout;
constexpr std::uint64_t WordOf(Real x) {
  return BitCast<std::uint64_t>(x.value);
}
constexpr Real RealOfWord(std::uint64_t word) {
  return Real{BitCast<double>(word)};
}
#endif

// The word of a nonzero value in the given layout, from its kept bits:
// `kept` holds 40 bits with the leading 1 at bit 39, or is 2^40 where
// rounding carried out of them, and the exponent, one more after such a
// carry, lies in [1, kMaxExponent]. Adding the significand with its
// leading 1 to the exponent less one makes the carry itself, without a
// branch.
constexpr std::uint64_t WordOfKeptBits(WordLayout layout, bool negative,
                                       int exponent, std::uint64_t kept) {
  return static_cast<std::uint64_t>(negative) << layout.sign_bit |
         ((static_cast<std::uint64_t>(exponent - kExponentBias +
                                      layout.exponent_bias - 1)
           << layout.exponent_shift) +
          (kept << (layout.exponent_shift - kFractionBits)));
}

constexpr Real FromKeptBits(bool negative, int exponent, std::uint64_t kept) {
  return RealOfWord(WordOfKeptBits(kCarrierLayout, negative, exponent, kept));
}

// The fields of a Real: its sign, its biased exponent (0 for zero) and its
// 40 kept bits with the leading 1 at bit 39 (0 for zero).
constexpr bool IsNegative(Real x) {
  return (WordOf(x) >> kCarrierLayout.sign_bit) != 0;
}
constexpr int ExponentOf(Real x) {
  constexpr std::uint64_t kMagnitude =
      (std::uint64_t{1} << kCarrierLayout.sign_bit) - 1;
  const std::uint64_t magnitude = WordOf(x) & kMagnitude;
  if (magnitude == 0) return 0;
  return static_cast<int>(magnitude >> kCarrierLayout.exponent_shift) -
         kCarrierLayout.exponent_bias + kExponentBias;
}
constexpr std::uint64_t KeptBits(Real x) {
  if (ExponentOf(x) == 0) return 0;
  return ((WordOf(x) >> (kCarrierLayout.exponent_shift - kFractionBits)) &
          kFractionMask) |
         kHiddenBit;
}

// The 48-bit image of a Real, and the Real of an image (+0 for any image
// whose exponent is 0).
// A carrier in the image's own layout holds the image itself.
inline constexpr bool kCarriesImage =
    kCarrierLayout.sign_bit == kImageLayout.sign_bit;

constexpr std::uint64_t PackedBits(Real x) {
  if constexpr (kCarriesImage) return WordOf(x);
  const int exponent = ExponentOf(x);
  if (exponent == 0) return 0;
  return WordOfKeptBits(kImageLayout, IsNegative(x), exponent, KeptBits(x));
}
constexpr Real FromPackedBits(std::uint64_t packed) {
  const auto exponent = static_cast<int>((packed >> kFractionBits) & 0xFF);
  if (exponent == 0) return Real{};
  if constexpr (kCarriesImage) {
    return RealOfWord(packed & (kSignBit | kMagnitudeMask));
  }
  return FromKeptBits((packed & kSignBit) != 0, exponent,
                      (packed & kFractionMask) | kHiddenBit);
}

// The value of a Real as a double, in any carrier: for tests and constants.
constexpr double ToDouble(Real x) {
  const int exponent = ExponentOf(x);
  if (exponent == 0) return 0.0;
  return BitCast<double>(
      WordOfKeptBits(kDoubleLayout, IsNegative(x), exponent, KeptBits(x)));
}

inline constexpr Real kLargestReal = FromPackedBits(kMagnitudeMask);
inline constexpr Real kSmallestReal = FromPackedBits(std::uint64_t{1} << 39);

// The result of rounding: a value, or the note that it lies above the range.
struct Rounded {
  Real value;
  bool overflow;
};

// The one rounding step that every operation and every number read ends
// in. `significand` holds the exact result with its leading 1 at bit 63
// (any inexact remainder below bit 0 jammed into bit 0), scaled so that the
// value is significand / 2^63 * 2^(exponent - 129). Keeps 40 bits, rounding
// to nearest with ties to even on the guard bit (bit 23) and the sticky
// bits below it; then a result above the largest Real overflows and one
// below the smallest becomes +0.
constexpr Rounded RoundAndPack(bool negative, int exponent,
                               std::uint64_t significand) {
  constexpr int kDropped = 64 - 40;
  constexpr std::uint64_t kGuard = std::uint64_t{1} << (kDropped - 1);
  constexpr std::uint64_t kSticky = kGuard - 1;
  std::uint64_t kept = significand >> kDropped;
  const bool guard = (significand & kGuard) != 0;
  const bool sticky = (significand & kSticky) != 0;
  kept += guard && (sticky || (kept & 1) != 0) ? 1 : 0;
  // 1.11...1 rounded up to 10.00...0 is one more in the exponent.
  const int rounded_exponent = exponent + static_cast<int>(kept >> 40);
  if (static_cast<unsigned>(rounded_exponent - 1) >= kMaxExponent)
      [[unlikely]] {
    return {Real{}, rounded_exponent > kMaxExponent};
  }
  return {FromKeptBits(negative, exponent, kept), false};
}

}  // namespace halving
