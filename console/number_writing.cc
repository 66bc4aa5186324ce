#include "console/number_writing.h"

#include <cstdint>
#include <optional>

#include "console/big_integer.h"
#include "console/powers_of_ten.h"

namespace halving {
namespace {

constexpr std::uint64_t kTenToEleven = 100000000000;
constexpr std::uint64_t kTenToTwelve = 1000000000000;

// floor(2^binary_exponent * significand * 10^decimal_power), for a result
// below 2^64, in exact big-integer arithmetic.
std::uint64_t ExactScaledValue(std::uint64_t significand, int binary_exponent,
                               int decimal_power) {
  BigInteger numerator = BigFromSmall(significand);
  BigInteger denominator = BigFromSmall(1);
  if (binary_exponent >= 0) {
    ShiftLeft(numerator, binary_exponent);
  } else {
    ShiftLeft(denominator, -binary_exponent);
  }
  if (decimal_power >= 0) {
    MultiplyByPowerOfTen(numerator, decimal_power);
  } else {
    MultiplyByPowerOfTen(denominator, -decimal_power);
  }
  bool inexact;
  return DivideToWord(numerator, denominator, inexact);
}

// The same from a 64-bit power of ten: the exact value lies between the
// products with the power as it is and with its slack added; where both
// have the same whole part, that is the answer.
std::optional<std::uint64_t> ScaledValue(std::uint64_t significand,
                                         int binary_exponent,
                                         int decimal_power) {
  using real_internal::UnsignedWide;
  if (decimal_power < kMinPowerOfTen || decimal_power > kMaxPowerOfTen) {
    return std::nullopt;
  }
  const PowerOfTen& ten = PowerOfTenFor(decimal_power);
  const int shift = 63 - binary_exponent - ten.exponent;
  if (shift <= 0 || shift >= 128 || ten.significand > ~ten.slack) {
    return std::nullopt;
  }
  const UnsignedWide low =
      static_cast<UnsignedWide>(significand) * ten.significand >> shift;
  const UnsignedWide high =
      static_cast<UnsignedWide>(significand) * (ten.significand + ten.slack) >>
      shift;
  if (low != high || low >> 64 != 0) return std::nullopt;
  return static_cast<std::uint64_t>(low);
}

std::array<char, kScientificLength> Format(Real x, bool exact_only) {
  std::array<char, kScientificLength> text;
  const std::uint64_t packed = PackedBits(x);
  text[0] = (packed & kSignBit) != 0 ? '-' : ' ';
  std::uint64_t mantissa = 0;  // the eleven digits
  int decimal_exponent = 0;
  if (packed != 0) {
    const std::uint64_t magnitude = packed & kMagnitudeMask;
    const int binary_exponent =
        real_internal::ExponentOf(magnitude) - kExponentBias;
    const std::uint64_t significand = real_internal::SignificandOf(magnitude);
    // floor(binary_exponent * log10(2)), give or take one; corrected below.
    decimal_exponent = (binary_exponent * 315653) >> 20;
    std::uint64_t twelve_digits;
    for (;;) {
      const int scale = binary_exponent - kFractionBits;
      const int power = 11 - decimal_exponent;
      const std::optional<std::uint64_t> fast =
          exact_only ? std::nullopt : ScaledValue(significand, scale, power);
      twelve_digits =
          fast ? *fast : ExactScaledValue(significand, scale, power);
      if (twelve_digits >= kTenToTwelve) {
        ++decimal_exponent;
      } else if (twelve_digits < kTenToEleven) {
        --decimal_exponent;
      } else {
        break;
      }
    }
    mantissa = twelve_digits / 10;
    if (twelve_digits % 10 >= 5) ++mantissa;
    if (mantissa == kTenToEleven) {
      mantissa = kTenToEleven / 10;
      ++decimal_exponent;
    }
  }
  for (int i = 12; i >= 3; --i) {
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + mantissa % 10);
    mantissa /= 10;
  }
  text[2] = '.';
  text[1] = static_cast<char>('0' + mantissa);
  text[13] = 'E';
  text[14] = decimal_exponent < 0 ? '-' : '+';
  const int shown = decimal_exponent < 0 ? -decimal_exponent : decimal_exponent;
  text[15] = static_cast<char>('0' + shown / 10);
  text[16] = static_cast<char>('0' + shown % 10);
  return text;
}

}  // namespace

std::array<char, kScientificLength> FormatScientific(Real x) {
  return Format(x, false);
}

std::array<char, kScientificLength> FormatScientificExact(Real x) {
  return Format(x, true);
}

}  // namespace halving
