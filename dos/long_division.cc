/*
 * Divides 64-bit numbers and counts their bits using only 32-bit division, shifts and subtraction.
 * Signed division strips the signs, runs the unsigned division on the magnitudes and puts the
 * signs back. Unsigned division lets the processor divide when both values fit 32 bits, and
 * otherwise lines the operands up by their leading zeros and works out one quotient bit a step.
 */
#include "dos/long_division.h"

namespace halving::dos {
namespace {

std::uint32_t High(std::uint64_t value) {
  return static_cast<std::uint32_t>(value >> 32);
}
std::uint32_t Low(std::uint64_t value) {
  return static_cast<std::uint32_t>(value);
}

// Adds neighbouring bits into 2-bit, 4-bit, then byte sums; the multiplication gathers the four
// bytes in the top one. FFh goes through AAh, 44h and 08h to 8.
int OneBits32(std::uint32_t value) {
  value -= (value >> 1) & 0x55555555u;
  value = (value & 0x33333333u) + ((value >> 2) & 0x33333333u);
  value = (value + (value >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((value * 0x01010101u) >> 24);
}

}  // namespace

int LeadingZeros(std::uint64_t value) {
  // The builtin is undefined for 0, so it only gets a half known to be nonzero, given a nonzero
  // value.
  return High(value) != 0 ? __builtin_clz(High(value))
                          : 32 + __builtin_clz(Low(value));
}

int TrailingZeros(std::uint64_t value) {
  return Low(value) != 0 ? __builtin_ctz(Low(value))
                         : 32 + __builtin_ctz(High(value));
}

int OneBits(std::uint64_t value) {
  return OneBits32(High(value)) + OneBits32(Low(value));
}

UnsignedQuotient DivideUnsigned(std::uint64_t dividend, std::uint64_t divisor) {
  // A plain 64-bit / here would call the helper that calls this function.
  if (High(dividend) == 0 && High(divisor) == 0) {
    return {Low(dividend) / Low(divisor), Low(dividend) % Low(divisor)};
  }
  // Past this line the dividend is nonzero and the shift is not negative.
  if (divisor > dividend) return {0, dividend};
  // Shift and subtract, from the divisor's top aligned with the dividend's.
  const int shift = LeadingZeros(divisor) - LeadingZeros(dividend);
  // No bit is lost, as the divisor's top bit lands on the dividend's. 2^32 / 2^31 has shift 1: the
  // first step subtracts 2^32, the second nothing, giving binary 10.
  std::uint64_t part = divisor << shift;
  std::uint64_t quotient = 0;
  for (int i = 0; i <= shift; ++i) {
    quotient <<= 1;
    if (dividend >= part) {
      dividend -= part;
      quotient |= 1;
    }
    part >>= 1;
  }
  return {quotient, dividend};
}

SignedQuotient DivideSigned(std::int64_t dividend, std::int64_t divisor) {
  const bool negative_dividend = dividend < 0;
  const bool negative_divisor = divisor < 0;
  // Magnitudes in unsigned arithmetic, where the most negative value has one.
  const std::uint64_t n = negative_dividend
                              ? 0 - static_cast<std::uint64_t>(dividend)
                              : static_cast<std::uint64_t>(dividend);
  const std::uint64_t d = negative_divisor
                              ? 0 - static_cast<std::uint64_t>(divisor)
                              : static_cast<std::uint64_t>(divisor);
  const UnsignedQuotient q = DivideUnsigned(n, d);
  // -7 / 2 divides 7 by 2 into 3 and 1, then gives -3 and -1.
  const std::uint64_t quotient =
      negative_dividend != negative_divisor ? 0 - q.quotient : q.quotient;
  const std::uint64_t remainder =
      negative_dividend ? 0 - q.remainder : q.remainder;
  return {static_cast<std::int64_t>(quotient),
          static_cast<std::int64_t>(remainder)};
}

}  // namespace halving::dos
