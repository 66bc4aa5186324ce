#pragma once

#include <cstdint>
#include <random>

#include "common/real.h"

namespace halving {

// Random Reals biased towards what is hard to get right: short
// significands (whose sums and products land on ties and exact results),
// all-ones fractions, and exponents at both ends of the range.
class RealGenerator {
 public:
  explicit RealGenerator(std::uint64_t seed) : random_(seed) {}

  Real Next() {
    std::uint64_t fraction;
    switch (Pick(4)) {
      case 0:
        fraction = Pick(std::uint64_t{1} << 39);
        break;
      case 1: {
        const int bits = static_cast<int>(Pick(40));
        fraction = Pick(std::uint64_t{1} << 39) >> bits << bits;
        break;
      }
      case 2:
        fraction = kFractionMask - Pick(4);
        break;
      default:
        fraction = Pick(4);
        break;
    }
    std::uint64_t exponent;
    switch (Pick(4)) {
      case 0:
        exponent = 1 + Pick(255);
        break;
      case 1:
        exponent = 1 + Pick(12);
        break;
      case 2:
        exponent = 255 - Pick(12);
        break;
      default:
        exponent = 123 + Pick(12);
        break;
    }
    const std::uint64_t sign = Pick(2) != 0 ? kSignBit : 0;
    return RealOfImage(sign | exponent << 39 | fraction);
  }

  // A second operand near the first in exponent, so that sums cancel and
  // align across the guard bit.
  Real Near(Real x) {
    const int exponent = static_cast<int>((x.image & kMagnitudeMask) >> 39);
    const int shifted = exponent - 45 + static_cast<int>(Pick(90));
    Real y = Next();
    if (Pick(2) != 0 && shifted >= 1 && shifted <= 255) {
      y = RealOfImage((y.image & ~(std::uint64_t{0xFF} << 39)) |
                      static_cast<std::uint64_t>(shifted) << 39);
    }
    if (Pick(8) == 0) y = Real{};
    return y;
  }

 private:
  std::uint64_t Pick(std::uint64_t n) { return random_() % n; }
  std::mt19937_64 random_;
};

}  // namespace halving
