#pragma once

#include <bit>
#include <cstdint>

#include "common/bit_cast.h"
#include "common/real_exact.h"
#include "common/real_format.h"
#include "common/stop.h"

// The carrier of a Real, chosen once: the double of its value where there
// is floating-point hardware, its 48-bit image where there is none (the
// 16-bit build for machines without a floating-point unit), with every
// operation the exact integer arithmetic alone: the same results, bit for
// bit, without a floating-point instruction.
#if defined(HALVING_INTEGER_REAL)
namespace halving {
using exact::Abs;
using exact::Difference;
using exact::Incremented;
using exact::Product;
using exact::Quotient;
using exact::Sum;
using exact::Twice;
using exact::operator-;
using exact::operator<;
using exact::operator>;
}  // namespace halving
#else
#include "common/real_double.h"
#endif

namespace halving {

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
[[gnu::always_inline]] inline Real TwiceOrStop(Real x) {
  return real_internal::Checked(Twice(x));
}

// The Real nearest a double, for constants and tests.
constexpr Real FromDouble(double value) {
  constexpr int kDoubleBias = kDoubleLayout.exponent_bias;
  const auto bits = BitCast<std::uint64_t>(value);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  if (exponent == 0) return Real{};  // zero, or far below the Real range
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t significand = (fraction | std::uint64_t{1} << 52) << 11;
  return real_internal::Checked(RoundAndPack(
      (bits >> 63) != 0, exponent - kDoubleBias + kExponentBias, significand));
}

}  // namespace halving
