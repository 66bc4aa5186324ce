/*
 * Checks a 128-bit unsigned integer in three ways: fixed products and quotients, division undone
 * by multiplication, and agreement with the compiler's __int128. Make joins two 64-bit halves into
 * a value, and High and Low split it again, so results are compared as 64-bit words. These helpers
 * use the tested type's own shifts, addition and conversion, so an error there also shows up in
 * checks of other operators. The first two ways run on every target; the third is compiled only
 * where __SIZEOF_INT128__ is defined, and goes through ExpectAllAgree.
 */
#include "common/unsigned_wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace halving {
namespace {

using Wide = PortableUnsignedWide;

Wide Make(std::uint64_t high, std::uint64_t low) {
  return (Wide{high} << 64) + Wide{low};
}
std::uint64_t High(Wide w) { return static_cast<std::uint64_t>(w >> 64); }
std::uint64_t Low(Wide w) { return static_cast<std::uint64_t>(w); }

// Worked out apart, with arbitrary-precision integers.
TEST(PortableUnsignedWideTest, KnownValues) {
  // First row: (2^64 - 1)^2 = 2^128 - 2^65 + 1, so the high half is 2^64 - 2 and the low half 1.
  // Last row: (2^32 - 1)(2^32 + 1) = 2^64 - 1, which fills the low half and carries nothing into
  // the high one.
  const struct {
    std::uint64_t x, y, high, low;
  } products[] = {
      {~std::uint64_t{0}, ~std::uint64_t{0}, 0xFFFFFFFFFFFFFFFE, 1},
      {0x123456789ABCDEF0, 0xFEDCBA9876543210, 0x121FA00AD77D7422,
       0x236D88FE5618CF00},
      {std::uint64_t{1} << 63, 2, 1, 0},
      {0xFFFFFFFF, 0x100000001, 0, 0xFFFFFFFFFFFFFFFF},
  };
  for (const auto& c : products) {
    const Wide product = Wide{c.x} * c.y;
    EXPECT_EQ(High(product), c.high) << c.x << " * " << c.y;
    EXPECT_EQ(Low(product), c.low) << c.x << " * " << c.y;
  }
  // In each row the high half is below the divisor, which keeps the quotient within 64 bits. With
  // d = 0xABCDEF1234 the dividend is d * 2^64 - 1 = d * (2^64 - 1) + (d - 1), hence the all-ones
  // quotient and the remainder d - 1.
  const struct {
    std::uint64_t high, low, divisor, quotient, remainder;
  } quotients[] = {
      // The largest quotient, exact: the digit estimates need correcting.
      {0xFEDCBA9876543210, 0x0123456789ABCDEF, 0xFEDCBA9876543211,
       0xFFFFFFFFFFFFFFFF, 0},
      // A 40-bit divisor, as a significand is.
      {0xABCDEF1233, 0xFFFFFFFFFFFFFFFF, 0xABCDEF1234, 0xFFFFFFFFFFFFFFFF,
       0xABCDEF1233},
      {0, 7, 2, 3, 1},
  };
  for (const auto& c : quotients) {
    EXPECT_EQ(Low(Make(c.high, c.low) / c.divisor), c.quotient) << c.divisor;
    EXPECT_EQ(High(Make(c.high, c.low) / c.divisor), 0u) << c.divisor;
    EXPECT_EQ(Low(Make(c.high, c.low) % c.divisor), c.remainder) << c.divisor;
  }
}

// Division undone by multiplication, on every target: for q and r below d,
// (q * d + r) / d is q and leaves r.
TEST(PortableUnsignedWideTest, QuotientTimesDivisorPlusRemainder) {
  std::mt19937_64 random(31);
  for (int i = 0; i < 200000; ++i) {
    const int bits = 1 + static_cast<int>(random() % 64);
    // The shift leaves at most the wanted number of bits and the OR sets the top one, so the
    // divisor is exactly that wide and never zero, as the % below needs.
    const std::uint64_t divisor = (random() >> (64 - bits)) | std::uint64_t{1}
                                                                  << (bits - 1);
    // Every fourth quotient is one of the four largest 64-bit values.
    const std::uint64_t quotient = i % 4 == 0 ? ~(random() % 4) : random();
    const std::uint64_t remainder = random() % divisor;
    // This cannot overflow: at most (2^64 - 1) * d + (d - 1) = 2^64 * d - 1, which is below 2^128.
    const Wide dividend = Wide{quotient} * divisor + Wide{remainder};
    ASSERT_EQ(Low(dividend / divisor), quotient) << divisor;
    ASSERT_EQ(High(dividend / divisor), 0u) << divisor;
    ASSERT_EQ(Low(dividend % divisor), remainder) << divisor;
  }
}

#if defined(__SIZEOF_INT128__)

__extension__ typedef unsigned __int128 Builtin;

::testing::AssertionResult Same(Builtin expected, Wide actual) {
  // Compared and printed by halves, since standard streams cannot print __int128. The halves are
  // not zero-padded: 1:5 stands for 2^64 + 5.
  if (High(actual) == static_cast<std::uint64_t>(expected >> 64) &&
      Low(actual) == static_cast<std::uint64_t>(expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::hex << "expected "
         << static_cast<std::uint64_t>(expected >> 64) << ":"
         << static_cast<std::uint64_t>(expected) << ", got " << High(actual)
         << ":" << Low(actual);
}

Builtin BuiltinOf(Wide w) { return Builtin{High(w)} << 64 | Low(w); }

// Every operation on a pair of values against the compiler's own type.
void ExpectAllAgree(Wide x, std::uint64_t y) {
  // A failed ASSERT leaves only this function; the loops that call it go on with their next
  // values.
  const Builtin bx = BuiltinOf(x);
  ASSERT_TRUE(Same(bx * y, x * y));
  ASSERT_TRUE(Same(bx + y, x + Wide{y}));
  // When x is below y both sides must wrap modulo 2^128: 0 - 1 has all 128 bits set.
  ASSERT_TRUE(Same(bx - y, x - Wide{y}));
  ASSERT_TRUE(Same(bx & y, x & Wide{y}));
  Wide sum = x;
  sum += Wide{y};
  ASSERT_TRUE(Same(bx + y, sum));
  ASSERT_EQ(x == Wide{y}, bx == y);
  ASSERT_EQ(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(bx));
  ASSERT_EQ(static_cast<int>(x), static_cast<int>(bx));
  if (y != 0) {
    ASSERT_TRUE(Same(bx / y, x / y)) << std::hex << y;
    ASSERT_TRUE(Same(bx % y, x % y)) << std::hex << y;
  }
  // Kept to 0..127, because shifting the builtin type by 128 or more is undefined.
  const int shift = static_cast<int>(y % 128);
  ASSERT_TRUE(Same(bx << shift, x << shift)) << shift;
  ASSERT_TRUE(Same(bx >> shift, x >> shift)) << shift;
  Wide shifted = x;
  shifted <<= shift;
  ASSERT_TRUE(Same(bx << shift, shifted)) << shift;
  shifted = x;
  shifted >>= shift;
  ASSERT_TRUE(Same(bx >> shift, shifted)) << shift;
}

TEST(PortableUnsignedWideTest, AgreesWithTheBuiltinTypeOnEdgeValues) {
  const std::vector<std::uint64_t> edges = {0,
                                            1,
                                            2,
                                            10,
                                            0xFFFFFFFF,
                                            0x100000000,
                                            0x100000001,
                                            0xFFFFFFFFFF,
                                            0x8000000000,
                                            0xABCDEF1234,
                                            std::uint64_t{1} << 63,
                                            (std::uint64_t{1} << 63) - 1,
                                            (std::uint64_t{1} << 63) + 1,
                                            ~std::uint64_t{0} - 1,
                                            ~std::uint64_t{0}};
  for (std::uint64_t high : edges) {
    for (std::uint64_t low : edges) {
      for (std::uint64_t y : edges) {
        ExpectAllAgree(Make(high, low), y);
      }
    }
  }
  // Every shift, of a value with bits in both halves.
  for (int shift = 0; shift < 128; ++shift) {
    // ExpectAllAgree shifts by y % 128, so passing the count as y tests exactly that shift.
    ExpectAllAgree(Make(0x8000000000000001, 0x8000000000000001),
                   static_cast<std::uint64_t>(shift));
  }
}

TEST(PortableUnsignedWideTest, AgreesWithTheBuiltinTypeOnRandomValues) {
  std::mt19937_64 random(32);
  for (int i = 0; i < 200000; ++i) {
    // Divisors of every width, 40 bits the most, as significands have.
    const int bits = i % 3 == 0 ? 40 : 1 + static_cast<int>(random() % 64);
    // Unlike the divisors above, the top bit is not forced, so y can be 0; ExpectAllAgree then
    // leaves out the division.
    const std::uint64_t y = random() >> (64 - bits);
    // Dividends that leave quotients near 2^64 as often as not.
    const std::uint64_t high = i % 2 == 0 ? random() : y - 1 - random() % 4;
    ExpectAllAgree(Make(high, random()), y);
  }
}

#endif

}  // namespace
}  // namespace halving
