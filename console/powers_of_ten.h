#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "common/real.h"

namespace halving {

// Powers of ten as 64-bit binary approximations, for number reading and
// writing: 10^e lies in [significand, significand + slack] * 2^(exponent -
// 63), with the significand in [2^63, 2^64). Exact (slack 0) while 10^e fits
// in 64 bits; each step beyond truncates once and adds at most 2^-63 to the
// relative error, so after k such steps the slack is below 2k + 1.
struct PowerOfTen {
  std::uint64_t significand;
  int exponent;
  std::uint64_t slack;
};

inline constexpr int kMinPowerOfTen = -64;
inline constexpr int kMaxPowerOfTen = 64;

consteval std::array<PowerOfTen, kMaxPowerOfTen - kMinPowerOfTen + 1>
MakePowersOfTen() {
  std::array<PowerOfTen, kMaxPowerOfTen - kMinPowerOfTen + 1> table{};
  const auto at = [&table](int e) -> PowerOfTen& {
    return table[static_cast<std::size_t>(e - kMinPowerOfTen)];
  };
  at(0) = {std::uint64_t{1} << 63, 0, 0};
  std::uint64_t truncations = 0;
  for (int e = 1; e <= kMaxPowerOfTen; ++e) {
    const PowerOfTen& last = at(e - 1);
    const UnsignedWide wide = static_cast<UnsignedWide>(last.significand) * 10;
    const int shift = static_cast<int>(
        std::bit_width(static_cast<std::uint64_t>(wide >> 64)));
    if ((wide & ((UnsignedWide{1} << shift) - 1)) != 0 || truncations != 0) {
      ++truncations;
    }
    at(e) = {static_cast<std::uint64_t>(wide >> shift), last.exponent + shift,
             truncations == 0 ? 0 : 2 * truncations + 1};
  }
  truncations = 0;
  for (int e = -1; e >= kMinPowerOfTen; --e) {
    const PowerOfTen& last = at(e + 1);
    const UnsignedWide wide =
        (static_cast<UnsignedWide>(last.significand) << 64) / 10;
    const int shift = static_cast<int>(
        std::bit_width(static_cast<std::uint64_t>(wide >> 64)));
    ++truncations;  // a tenth is never exact in binary
    at(e) = {static_cast<std::uint64_t>(wide >> shift),
             last.exponent - 64 + shift, 2 * truncations + 1};
  }
  return table;
}

inline constexpr auto kPowersOfTen = MakePowersOfTen();

constexpr const PowerOfTen& PowerOfTenFor(int e) {
  return kPowersOfTen[static_cast<std::size_t>(e - kMinPowerOfTen)];
}

}  // namespace halving
