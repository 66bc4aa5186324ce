#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/real.h"

namespace halving {

// Known values for the tests, stated as doubles: the Real nearest a double
// (ties to even, below the range 0; above it the test aborts), and the
// value of a Real as a double, which holds every Real exactly. Worked out
// with the C library's own arithmetic, apart from the program's.
inline Real FromDouble(double value) {
  if (value == 0) return Real{};
  int exponent;
  const double half_to_one = std::frexp(std::fabs(value), &exponent);
  double significand = std::nearbyint(std::ldexp(half_to_one, 40));
  if (significand == 0x1p40) {
    significand = 0x1p39;
    ++exponent;
  }
  const int biased = exponent + kExponentBias - 1;
  if (biased > kMaxExponent) std::abort();
  if (biased < 1) return Real{};
  return RealOfFields(value < 0, biased,
                      static_cast<std::uint64_t>(significand - 0x1p39));
}

inline double ToDouble(Real x) {
  const double magnitude =
      std::ldexp(static_cast<double>(SignificandOf(x)),
                 ExponentOf(x) - kExponentBias - kFractionBits);
  return IsNegative(x) ? -magnitude : magnitude;
}

}  // namespace halving
