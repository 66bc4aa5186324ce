/*
 * Checks Real arithmetic against results worked out by hand rather than against a second
 * implementation. Operands and expected values are stated as doubles, which hold each Real
 * exactly, and pass through FromDouble on their way to the code under test. The table rows go
 * through Apply to the functions that report overflow in a Rounded, so one loop can test ordinary
 * and overflowing cases alike. The operators, which end the process on overflow, are tried
 * separately in death tests.
 */
#include "common/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/common/real_of_double.h"
#include "tests/common/rounded_matcher.h"

namespace halving {
namespace {

// Rounds to the nearest Real and aborts above the range, so a value meant to overflow can't be
// passed through here; the table marks it with NAN instead.
Real R(double value) { return FromDouble(value); }
double P(int power) { return std::ldexp(1.0, power); }

TEST(RealTest, ImageMatchesTheFormat) {
  EXPECT_EQ(R(1.0).image, std::uint64_t{129} << 39);
  // 1.5 is 1 + 1/2, and the half is the top bit of the 39-bit fraction, bit 38; the leading 1 is
  // not stored.
  EXPECT_EQ(R(-1.5).image,
            kSignBit | std::uint64_t{129} << 39 | std::uint64_t{1} << 38);
  EXPECT_EQ(R(0.0).image, 0u);
  EXPECT_EQ(R(-0.0).image, 0u);
  // Exponent field 255 less the bias 129 gives 2^126, and a fraction of all ones gives 2 - 2^-39.
  EXPECT_EQ(ToDouble(kLargestReal), P(126) * (2 - P(-39)));
  EXPECT_EQ(ToDouble(kSmallestReal), P(-128));
  // An image whose exponent is 0 is +0, whatever its other bits.
  EXPECT_EQ(RealOfImage(kSignBit | 12345).image, 0u);
  // The word's top sixteen bits are no part of a Real: with them set, the image must still come
  // out as that of 1.0.
  EXPECT_EQ(
      RealOfImage(std::uint64_t{0xFFFF} << 48 | std::uint64_t{129} << 39).image,
      std::uint64_t{129} << 39);
}

enum class Op { kAdd, kSubtract, kMultiply, kDivide };

Rounded Apply(Op op, Real x, Real y) {
  switch (op) {
    case Op::kAdd:
      return Sum(x, y);
    case Op::kSubtract:
      return Difference(x, y);
    case Op::kMultiply:
      return Product(x, y);
    case Op::kDivide:
      return Quotient(x, y);
  }
  // Reached only by a value outside the four enumerators; it gives every path a return.
  return {};
}

// Operands and result should be exact Reals, since R would silently round them and the row would
// then test another case than it states.
struct HandCase {
  const char* what;
  Op op;
  double x, y;
  double expected;  // NAN: overflow
};

// Defined ahead of the table because its rows read both while they are initialized, in order of
// definition.
const double kMax = P(126) * (2 - P(-39));
const double kMin = P(-128);

// One unit in the last place of 1 is 2^-39, so adding 2^-40 makes a tie. At kMax the unit is 2^87:
// adding 2^85 rounds back, while 2^86 ties, goes to the even neighbour 2^127 and overflows. One
// third is 2^41 / 3 = 733007751850.67, rounded up to ...851, times 2^-41.
const HandCase kHandCases[] = {
    {"tie, kept even, rounds down", Op::kAdd, 1, P(-40), 1},
    {"tie, kept odd, rounds up", Op::kAdd, 1 + P(-39), P(-40), 1 + P(-38)},
    {"just above a tie rounds up", Op::kAdd, 1, P(-40) + P(-79), 1 + P(-39)},
    {"just below a tie rounds down", Op::kAdd, 1, P(-40) - P(-80), 1},
    // Inexact sums whose double lies half-way, the larger operand second.
    {"above a tie, operands swapped", Op::kAdd, P(-40) + P(-60), 1, 1 + P(-39)},
    {"below a tie, operands swapped", Op::kSubtract, -(P(-41) + P(-61)), -1,
     1 - P(-40)},
    {"carry into the exponent", Op::kAdd, 2 - P(-39), P(-40), 2},
    {"sticky far below the guard", Op::kSubtract, 1, P(-100), 1},
    {"tie below one goes to even", Op::kSubtract, 1, P(-41), 1},
    {"just below that tie", Op::kSubtract, 1, P(-41) + P(-80), 1 - P(-40)},
    {"cancellation is exact", Op::kSubtract, 1 + P(-39), 1, P(-39)},
    {"cancellation to zero", Op::kAdd, 1.5, -1.5, 0},
    {"negative plus positive", Op::kAdd, -3, 1, -2},
    {"negative minus negative", Op::kSubtract, -3, -5, 2},
    {"product tie to even", Op::kMultiply, 1 + P(-20), 1 + P(-20), 1 + P(-19)},
    {"product tie up", Op::kMultiply, 1 + P(-20), 1 + 3 * P(-20),
     1 + P(-18) + P(-38)},
    // Bits of the product far below the guard bit still round it up.
    {"product, sticky far below", Op::kMultiply, 1 + P(-20) + P(-39),
     1 + P(-20), 1 + P(-19) + P(-38)},
    {"product, largest significands", Op::kMultiply, 2 - P(-39), 2 - P(-39),
     4 - P(-37)},
    {"product of signs", Op::kMultiply, -2, -2.5, 5},
    {"product with zero", Op::kMultiply, -7, 0, 0},
    {"one third", Op::kDivide, 1, 3, 733007751851 * P(-41)},
    {"negative quotient", Op::kDivide, 6, -3, -2},
    {"quotient, smaller significand over larger", Op::kDivide, 1, 2 - P(-39),
     549755813889 * P(-40)},
    {"quotient by four is exact", Op::kDivide, -3 - P(-38), 4, -0.75 - P(-40)},
    {"zero dividend", Op::kDivide, 0, -3, 0},
    {"largest stays", Op::kAdd, kMax, P(85), kMax},
    {"largest plus half a unit overflows", Op::kAdd, kMax, P(86), NAN},
    {"twice the largest", Op::kMultiply, kMax, 2, NAN},
    {"largest over a half", Op::kDivide, kMax, 0.5, NAN},
    {"quotient by zero", Op::kDivide, 1, 0, NAN},
    {"zero over zero", Op::kDivide, 0, 0, NAN},
    {"rounding up to the smallest keeps it", Op::kMultiply, kMin*(1 + P(-39)),
     1 - P(-39), kMin},
    {"half the smallest becomes zero", Op::kMultiply, kMin, 0.5, 0},
    {"below the smallest becomes zero", Op::kDivide, kMin, 1 + P(-39), 0},
    {"difference below the smallest", Op::kSubtract, kMin*(1 + P(-39)), kMin,
     0},
    // Negative results below the range become +0, never -0.
    {"negative product below the smallest", Op::kMultiply, -kMin, 0.5, 0},
    {"negative quotient below the smallest", Op::kDivide, kMin, -(1 + P(-39)),
     0},
    {"negative difference below the smallest", Op::kSubtract, kMin,
     kMin*(1 + P(-39)), 0},
    {"negative sum below the smallest", Op::kAdd, -kMin*(1 + P(-39)), kMin, 0},
    {"negative overflow", Op::kMultiply, -kMax, 2, NAN},
};

TEST(RealTest, HandCheckedCases) {
  for (const HandCase& c : kHandCases) {
    // NAN equals nothing, itself included, hence isnan; only the chosen arm is evaluated, so R
    // never receives the NAN.
    const Rounded expected = std::isnan(c.expected)
                                 ? Rounded{Real{}, true}
                                 : Rounded{R(c.expected), false};
    EXPECT_TRUE(SameRounded(expected, Apply(c.op, R(c.x), R(c.y)))) << c.what;
  }
}

TEST(RealTest, ComparisonAndAbsoluteValue) {
  // Exact Reals, so that no two merge in R and the order of the doubles is the right answer for
  // each pair; 1 and 1 + 2^-39 differ in the last fraction bit alone.
  const double ordered[] = {-kMax, -2, -1, -kMin, 0, kMin, 1, 1 + P(-39), kMax};
  for (double x : ordered) {
    for (double y : ordered) {
      EXPECT_EQ(R(x) < R(y), x < y) << x << " < " << y;
      EXPECT_EQ(R(x) > R(y), x > y) << x << " > " << y;
      EXPECT_EQ(R(x) == R(y), x == y) << x << " == " << y;
    }
    EXPECT_EQ(ToDouble(Abs(R(x))), std::fabs(x));
  }
}

// A death test runs its case in a process of its own, made by fork; the
// web build has no fork, and leaves these to the native builds.
#if GTEST_HAS_DEATH_TEST
TEST(RealDeathTest, OverflowStopsTheRunWith205) {
  // kMax itself fits, so R returns normally and the exit code comes from the operator; an abort in
  // FromDouble would end in a signal and not match.
  EXPECT_EXIT(R(kMax) * R(2), testing::ExitedWithCode(205), "");
  EXPECT_EXIT(R(kMax) + R(kMax), testing::ExitedWithCode(205), "");
  EXPECT_EXIT(R(1) / R(0), testing::ExitedWithCode(205), "");
  EXPECT_EXIT(R(-kMax) * R(2), testing::ExitedWithCode(205), "");
}
#endif

}  // namespace
}  // namespace halving
