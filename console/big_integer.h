#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace halving {

// An unsigned integer of fixed capacity in 32-bit limbs, enough for the
// exact values that number reading and writing meet: a decimal of up to 64
// digits moved up to give 64 quotient bits, or a Real's significand times a
// power of five, each below 2^512. Plain value, no allocation; only the
// limbs in use are worked on. Every step is 64-bit arithmetic on 32-bit
// limbs, the same on every processor.
struct BigInteger {
  static constexpr int kLimbs = 16;
  std::uint32_t limb[kLimbs] = {};  // least significant first
  int size = 0;                     // limbs in use; the top one not 0
};

inline BigInteger BigFromWord(std::uint64_t value) {
  BigInteger n;
  n.limb[0] = static_cast<std::uint32_t>(value);
  n.limb[1] = static_cast<std::uint32_t>(value >> 32);
  n.size = n.limb[1] != 0 ? 2 : n.limb[0] != 0 ? 1 : 0;
  return n;
}

inline int BitLength(const BigInteger& n) {
  if (n.size == 0) return 0;
  return 32 * n.size - std::countl_zero(n.limb[n.size - 1]);
}

// n = n * factor + addend.
inline void MultiplyAdd(BigInteger& n, std::uint32_t factor,
                        std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (int i = 0; i < n.size; ++i) {
    carry += std::uint64_t{n.limb[i]} * factor;
    n.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry != 0) n.limb[n.size++] = static_cast<std::uint32_t>(carry);
}

// n = floor(n / divisor), for a divisor other than 0; gives whether a
// remainder was left.
inline bool DivideSmall(BigInteger& n, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = n.size - 1; i >= 0; --i) {
    const std::uint64_t part = remainder << 32 | n.limb[i];
    n.limb[i] = static_cast<std::uint32_t>(part / divisor);
    remainder = part % divisor;
  }
  while (n.size > 0 && n.limb[n.size - 1] == 0) --n.size;
  return remainder != 0;
}

// 5^k for k from 0 to 27, the largest below 2^64.
inline constexpr int kLargestWordPowerOfFive = 27;
consteval std::array<std::uint64_t, kLargestWordPowerOfFive + 1>
MakePowersOfFive() {
  std::array<std::uint64_t, kLargestWordPowerOfFive + 1> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) {
    powers[k] = powers[k - 1] * 5;
  }
  return powers;
}
inline constexpr auto kPowersOfFive = MakePowersOfFive();

// 5^13, the largest power of five in a limb, and those below it.
inline constexpr int kLimbPowerOfFive = 13;
inline std::uint32_t PowerOfFive(int k) {  // k from 0 to 13
  return static_cast<std::uint32_t>(kPowersOfFive[static_cast<std::size_t>(k)]);
}

// n = n * 5^k.
inline void MultiplyByPowerOfFive(BigInteger& n, int k) {
  for (; k >= kLimbPowerOfFive; k -= kLimbPowerOfFive) {
    MultiplyAdd(n, PowerOfFive(kLimbPowerOfFive), 0);
  }
  MultiplyAdd(n, PowerOfFive(k), 0);
}

// n = floor(n / 5^k); gives whether a remainder was left.
inline bool DivideByPowerOfFive(BigInteger& n, int k) {
  bool inexact = false;
  for (; k >= kLimbPowerOfFive; k -= kLimbPowerOfFive) {
    inexact |= DivideSmall(n, PowerOfFive(kLimbPowerOfFive));
  }
  return DivideSmall(n, PowerOfFive(k)) || inexact;
}

// n = n * 2^bits, within the capacity.
inline void ShiftLeft(BigInteger& n, int bits) {
  if (n.size == 0) return;
  const int limbs = bits / 32, shift = bits % 32;
  n.limb[n.size] = 0;
  for (int i = n.size; i >= 0; --i) {
    const std::uint64_t pair =
        std::uint64_t{n.limb[i]} << 32 | (i > 0 ? n.limb[i - 1] : 0);
    n.limb[i + limbs] = static_cast<std::uint32_t>(pair >> (32 - shift));
  }
  for (int i = 0; i < limbs; ++i) n.limb[i] = 0;
  n.size += limbs + 1;
  while (n.limb[n.size - 1] == 0) --n.size;
}

// The top 64 bits of a nonzero n, with whether any bit below them is set
// jammed into bit 0; `below` is set to how many bits lie below them (a
// negative count where n has fewer than 64 bits).
inline std::uint64_t TopWord(const BigInteger& n, int& below) {
  below = BitLength(n) - 64;
  std::uint64_t word = 0;
  bool sticky = false;
  for (int bit = 32 * n.size - 32, i = n.size - 1; i >= 0; --i, bit -= 32) {
    const int place = bit - below;  // where this limb's bit 0 goes
    if (place >= 0) {
      word |= std::uint64_t{n.limb[i]} << place;
    } else if (place > -32) {
      word |= n.limb[i] >> -place;
      sticky |= (n.limb[i] & ((std::uint32_t{1} << -place) - 1)) != 0;
    } else {
      sticky |= n.limb[i] != 0;
    }
  }
  return word | (sticky ? 1 : 0);
}

}  // namespace halving
