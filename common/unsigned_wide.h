#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace halving {

// A 128-bit unsigned integer from two 64-bit halves, for targets whose
// compiler has none (32-bit x86, and 16-bit code): only what products and
// quotients of significands, and number reading and writing, ask of it,
// with the wrap-around of unsigned arithmetic. Plain 64-bit operations
// throughout, so that it also builds where 64-bit words are themselves
// pairs of registers.
class PortableUnsignedWide {
 public:
  constexpr PortableUnsignedWide() = default;
  constexpr PortableUnsignedWide(std::uint64_t low) : low_(low) {}

  template <std::integral T>
  explicit constexpr operator T() const {
    return static_cast<T>(low_);
  }

  friend constexpr PortableUnsignedWide operator+(PortableUnsignedWide x,
                                                  PortableUnsignedWide y) {
    const std::uint64_t low = x.low_ + y.low_;
    return Of(x.high_ + y.high_ + (low < x.low_ ? 1 : 0), low);
  }
  friend constexpr PortableUnsignedWide operator-(PortableUnsignedWide x,
                                                  PortableUnsignedWide y) {
    return Of(x.high_ - y.high_ - (x.low_ < y.low_ ? 1 : 0), x.low_ - y.low_);
  }
  constexpr PortableUnsignedWide& operator+=(PortableUnsignedWide y) {
    return *this = *this + y;
  }

  // Modulo 2^128, as the built-in type does.
  friend constexpr PortableUnsignedWide operator*(PortableUnsignedWide x,
                                                  std::uint64_t y) {
    const PortableUnsignedWide low = Product(x.low_, y);
    return Of(low.high_ + x.high_ * y, low.low_);
  }

  // Both need y != 0.
  friend constexpr PortableUnsignedWide operator/(PortableUnsignedWide x,
                                                  std::uint64_t y) {
    std::uint64_t remainder = 0;
    const std::uint64_t low = DivideWord(x.high_ % y, x.low_, y, remainder);
    return Of(x.high_ / y, low);
  }
  friend constexpr PortableUnsignedWide operator%(PortableUnsignedWide x,
                                                  std::uint64_t y) {
    std::uint64_t remainder = 0;
    DivideWord(x.high_ % y, x.low_, y, remainder);
    return remainder;
  }

  friend constexpr PortableUnsignedWide operator&(PortableUnsignedWide x,
                                                  PortableUnsignedWide y) {
    return Of(x.high_ & y.high_, x.low_ & y.low_);
  }

  // Shifts by 0 to 127 places.
  friend constexpr PortableUnsignedWide operator<<(PortableUnsignedWide x,
                                                   int shift) {
    if (shift == 0) return x;
    if (shift >= 64) return Of(x.low_ << (shift - 64), 0);
    return Of(x.high_ << shift | x.low_ >> (64 - shift), x.low_ << shift);
  }
  friend constexpr PortableUnsignedWide operator>>(PortableUnsignedWide x,
                                                   int shift) {
    if (shift == 0) return x;
    if (shift >= 64) return Of(0, x.high_ >> (shift - 64));
    return Of(x.high_ >> shift, x.low_ >> shift | x.high_ << (64 - shift));
  }
  constexpr PortableUnsignedWide& operator<<=(int shift) {
    return *this = *this << shift;
  }
  constexpr PortableUnsignedWide& operator>>=(int shift) {
    return *this = *this >> shift;
  }

  friend constexpr bool operator==(PortableUnsignedWide x,
                                   PortableUnsignedWide y) = default;

 private:
  static constexpr std::uint64_t kLow32 = 0xFFFFFFFF;

  static constexpr PortableUnsignedWide Of(std::uint64_t high,
                                           std::uint64_t low) {
    PortableUnsignedWide w;
    w.high_ = high;
    w.low_ = low;
    return w;
  }

  // x * y in full, from four 32 by 32-bit products.
  static constexpr PortableUnsignedWide Product(std::uint64_t x,
                                                std::uint64_t y) {
    const std::uint64_t x0 = x & kLow32, x1 = x >> 32;
    const std::uint64_t y0 = y & kLow32, y1 = y >> 32;
    const std::uint64_t p00 = x0 * y0, p01 = x0 * y1;
    const std::uint64_t p10 = x1 * y0, p11 = x1 * y1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
    return Of(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
              middle << 32 | (p00 & kLow32));
  }

  // (high * 2^64 + low) / divisor for high < divisor, so that the quotient
  // fits in 64 bits: long division in two 32-bit digits on the normalised
  // divisor, each digit estimated from the divisor's top half and corrected
  // (Knuth's algorithm D with base 2^32).
  static constexpr std::uint64_t DivideWord(std::uint64_t high,
                                            std::uint64_t low,
                                            std::uint64_t divisor,
                                            std::uint64_t& remainder) {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const int shift = std::countl_zero(divisor);
    divisor <<= shift;
    const std::uint64_t top = divisor >> 32, bottom = divisor & kLow32;
    const std::uint64_t upper =
        shift == 0 ? high : high << shift | low >> (64 - shift);
    low <<= shift;
    const std::uint64_t next_digits[2] = {low >> 32, low & kLow32};
    std::uint64_t rest = upper;  // below divisor, scaled by 2^32 each step
    std::uint64_t quotient = 0;
    for (const std::uint64_t next : next_digits) {
      std::uint64_t digit = rest / top;
      std::uint64_t estimate_remainder = rest - digit * top;
      while (digit >= kBase ||
             digit * bottom > (estimate_remainder << 32 | next)) {
        --digit;
        estimate_remainder += top;
        if (estimate_remainder >= kBase) break;
      }
      // Exact modulo 2^64, and the true value is below the divisor.
      rest = (rest << 32 | next) - digit * divisor;
      quotient = quotient << 32 | digit;
    }
    remainder = rest >> shift;
    return quotient;
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 UnsignedWide;
#else
using UnsignedWide = PortableUnsignedWide;
#endif

}  // namespace halving
