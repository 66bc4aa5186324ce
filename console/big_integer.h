#pragma once

#include <cstdint>

#include "common/unsigned_wide.h"

namespace halving {

// A small unsigned integer of fixed capacity, enough for the exact values
// that number reading and writing meet: a 64-digit decimal times a power of
// ten, or a Real's significand times powers of two and ten, each below
// 2^640. Plain value, no allocation.
struct BigInteger {
  static constexpr int kLimbs = 10;
  std::uint64_t limb[kLimbs] = {};  // least significant first
};

inline BigInteger BigFromSmall(std::uint64_t value) {
  BigInteger n;
  n.limb[0] = value;
  return n;
}

inline bool IsZero(const BigInteger& n) {
  for (std::uint64_t l : n.limb) {
    if (l != 0) return false;
  }
  return true;
}

// n = n * factor + addend.
inline void MultiplyAdd(BigInteger& n, std::uint64_t factor,
                        std::uint64_t addend) {
  UnsignedWide carry = addend;
  for (std::uint64_t& l : n.limb) {
    carry += static_cast<UnsignedWide>(l) * factor;
    l = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
}

inline void MultiplyByPowerOfTen(BigInteger& n, int power) {
  constexpr std::uint64_t kTenToNineteen = 10000000000000000000u;
  for (; power >= 19; power -= 19) MultiplyAdd(n, kTenToNineteen, 0);
  std::uint64_t rest = 1;
  for (; power > 0; --power) rest *= 10;
  MultiplyAdd(n, rest, 0);
}

inline void ShiftLeft(BigInteger& n, int bits) {
  const int limbs = bits / 64;
  const int shift = bits % 64;
  for (int i = BigInteger::kLimbs - 1; i >= 0; --i) {
    const int from = i - limbs;
    std::uint64_t value = from >= 0 ? n.limb[from] << shift : 0;
    if (shift != 0 && from - 1 >= 0) value |= n.limb[from - 1] >> (64 - shift);
    n.limb[i] = value;
  }
}

inline void ShiftRight1(BigInteger& n) {
  for (int i = 0; i < BigInteger::kLimbs; ++i) {
    const std::uint64_t next = i + 1 < BigInteger::kLimbs ? n.limb[i + 1] : 0;
    n.limb[i] = (n.limb[i] >> 1) | (next << 63);
  }
}

inline int BitLength(const BigInteger& n) {
  for (int i = BigInteger::kLimbs - 1; i >= 0; --i) {
    if (n.limb[i] != 0) {
      return i * 64 + 64 - __builtin_clzll(n.limb[i]);
    }
  }
  return 0;
}

inline int Compare(const BigInteger& x, const BigInteger& y) {
  for (int i = BigInteger::kLimbs - 1; i >= 0; --i) {
    if (x.limb[i] != y.limb[i]) return x.limb[i] < y.limb[i] ? -1 : 1;
  }
  return 0;
}

inline void Subtract(BigInteger& x, const BigInteger& y) {  // x >= y
  std::uint64_t borrow = 0;
  for (int i = 0; i < BigInteger::kLimbs; ++i) {
    const std::uint64_t before = x.limb[i];
    const std::uint64_t after = before - y.limb[i] - borrow;
    borrow = (before < y.limb[i] || before - y.limb[i] < borrow) ? 1 : 0;
    x.limb[i] = after;
  }
}

// Quotient of numerator / denominator, which must be below 2^64; whether a
// remainder is left is reported in `inexact`. Shift-and-subtract, one
// quotient bit a step.
inline std::uint64_t DivideToWord(BigInteger numerator,
                                  const BigInteger& denominator,
                                  bool& inexact) {
  const int steps = BitLength(numerator) - BitLength(denominator);
  std::uint64_t quotient = 0;
  if (steps >= 0) {
    BigInteger shifted = denominator;
    ShiftLeft(shifted, steps);
    for (int bit = steps; bit >= 0; --bit) {
      quotient <<= 1;
      if (Compare(numerator, shifted) >= 0) {
        Subtract(numerator, shifted);
        quotient |= 1;
      }
      if (bit > 0) ShiftRight1(shifted);
    }
  }
  inexact = !IsZero(numerator);
  return quotient;
}

}  // namespace halving
