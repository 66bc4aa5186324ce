#include "common/real.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "common/bit_cast.h"
#include "common/real_pair.h"
#include "tests/common/real_generator.h"
#include "tests/common/rounded_matcher.h"

namespace halving {
namespace {

Real R(double value) { return FromDouble(value); }
double P(int power) { return std::ldexp(1.0, power); }

TEST(RealTest, LayoutMatchesTheFormat) {
  EXPECT_EQ(PackedBits(R(1.0)), std::uint64_t{129} << 39);
  EXPECT_EQ(PackedBits(R(-1.5)),
            kSignBit | std::uint64_t{129} << 39 | std::uint64_t{1} << 38);
  EXPECT_EQ(PackedBits(R(0.0)), 0u);
  EXPECT_EQ(PackedBits(R(-0.0)), 0u);
  EXPECT_EQ(ToDouble(kLargestReal), P(126) * (2 - P(-39)));
  EXPECT_EQ(ToDouble(kSmallestReal), P(-128));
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
  return {};
}

struct HandCase {
  const char* what;
  Op op;
  double x, y;
  double expected;  // NAN: overflow
};

const double kMax = P(126) * (2 - P(-39));
const double kMin = P(-128);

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
    {"product of signs", Op::kMultiply, -2, -2.5, 5},
    {"product with zero", Op::kMultiply, -7, 0, 0},
    {"one third", Op::kDivide, 1, 3, 733007751851 * P(-41)},
    {"negative quotient", Op::kDivide, 6, -3, -2},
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
    const Rounded expected = std::isnan(c.expected)
                                 ? Rounded{Real{}, true}
                                 : Rounded{R(c.expected), false};
    EXPECT_TRUE(SameRounded(expected, Apply(c.op, R(c.x), R(c.y)))) << c.what;
  }
}

// FromKeptBits builds what RoundAndPack does from the same bits: exact
// significands, and 1.11...1 rounded up, whose carry makes 2^40, across the
// exponent range and both signs.
TEST(RealTest, FromKeptBitsIsWhatRoundAndPackBuilds) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 39;
  constexpr std::uint64_t kKept[] = {kTop, kTop + 1, kTop + 0x5A5A5A5A5,
                                     2 * kTop - 2, 2 * kTop - 1};
  constexpr int kExponents[] = {1, 2, 128, 129, 130, 254, kMaxExponent};
  for (const bool negative : {false, true}) {
    for (const int exponent : kExponents) {
      for (const std::uint64_t kept : kKept) {
        const Rounded expected = RoundAndPack(negative, exponent, kept << 24);
        EXPECT_TRUE(SameRounded(
            expected, {FromKeptBits(negative, exponent, kept), false}))
            << negative << " " << exponent << " " << kept;
      }
      if (exponent == kMaxExponent) continue;  // the carry overflows
      // On the midpoint below 2^40, from an odd significand: up to even.
      const Rounded carried = RoundAndPack(
          negative, exponent, (2 * kTop - 1) << 24 | std::uint64_t{1} << 23);
      EXPECT_TRUE(SameRounded(
          carried, {FromKeptBits(negative, exponent, 2 * kTop), false}))
          << negative << " " << exponent;
    }
  }
}

// The hardware path against the exact integer arithmetic on the 48-bit
// images, bit for bit, overflow included (the integer Real has no other).
#if !defined(HALVING_INTEGER_REAL)
TEST(RealTest, HardwarePathAgreesWithExactArithmetic) {
  const struct {
    const char* name;
    Rounded (*fast)(Real, Real);
    Rounded (*exact)(Real, Real);
  } operations[] = {{"sum", Sum, exact::Sum},
                    {"difference", Difference, exact::Difference},
                    {"product", Product, exact::Product},
                    {"quotient", Quotient, exact::Quotient}};
  for (const auto& op : operations) {
    RealGenerator operands(11);
    int half_way = 0;
    for (int i = 0; i < 200000; ++i) {
      const Real x = operands.Next();
      const Real y = i % 2 == 0 ? operands.Next() : operands.Near(x);
      const double d = op.name[0] == 's'   ? x.value + y.value
                       : op.name[0] == 'd' ? x.value - y.value
                       : op.name[0] == 'p' ? x.value * y.value
                                           : x.value / y.value;
      half_way += (BitCast<std::uint64_t>(d) & 0x1FFF) == 0x1000;
      ASSERT_TRUE(SameRounded(op.exact(x, y), op.fast(x, y)))
          << op.name << " of " << ToDouble(x) << " and " << ToDouble(y);
    }
    // Enough of the cases that the hardware alone cannot decide. A quotient
    // of two Reals is never exactly half-way, but its double is, about once
    // in 8192.
    EXPECT_GT(half_way, op.exact == exact::Quotient ? 5 : 100) << op.name;
  }
}

// Sums off a midpoint are rounded from their double whether exact or not;
// on one, an inexact sum needs its error. Millions of pairs against the
// exact integer arithmetic, a third of them inexact on a midpoint.
TEST(RealTest, SumsAgreeWithExactArithmeticOnAndOffMidpoints) {
  RealGenerator operands(14);
  int half_way_inexact = 0;
  for (int i = 0; i < 3000000; ++i) {
    const Real x = operands.Next();
    const Real y = i % 3 == 0   ? operands.Next()
                   : i % 3 == 1 ? operands.Near(x)
                                : operands.HalfWayPartner(x);
    if (i % 3 == 2 && !(x == y)) {
      const auto bits = BitCast<std::uint64_t>(x.value + y.value);
      half_way_inexact += (bits & 0x1FFF) == 0x1000;
    }
    ASSERT_TRUE(SameRounded(exact::Sum(x, y), Sum(x, y)))
        << ToDouble(x) << " + " << ToDouble(y);
    ASSERT_TRUE(SameRounded(exact::Sum(y, x), Sum(y, x)))
        << ToDouble(y) << " + " << ToDouble(x);
  }
  EXPECT_GT(half_way_inexact, 500000);
}
#endif

TEST(RealTest, TwiceIsTheProductByTwo) {
  const Real two = R(2);
  RealGenerator operands(12);
  for (int i = 0; i < 100000; ++i) {
    const Real x = operands.Next();
    ASSERT_TRUE(SameRounded(exact::Product(x, two), Twice(x))) << ToDouble(x);
  }
  for (double x : {0.0, kMin, -kMin, kMax / 2, -kMax / 2, kMax, -kMax}) {
    EXPECT_TRUE(SameRounded(exact::Product(R(x), two), Twice(R(x)))) << x;
  }
}

TEST(RealTest, IncrementedIsTheSumWithOne) {
  std::vector<double> counts = {0,         1,     2,         129,   P(40) - 2,
                                P(40) - 1, P(40), P(41) - 2, P(41), P(52),
                                P(53),     P(60), kMax};
  std::mt19937_64 random(13);
  for (int i = 0; i < 10000; ++i) {
    counts.push_back(std::ldexp(static_cast<double>(random() >> 24),
                                static_cast<int>(random() % 40)));
  }
  for (double k : counts) {
    EXPECT_TRUE(SameRounded(Sum(R(k), R(1)), {Incremented(R(k)), false})) << k;
  }
}

// Each lane of a pair operation against the Real operation, bit for bit;
// an overflow in either lane must call `stop` (here, only noted).
TEST(RealPairTest, EachLaneIsTheRealOperation) {
  const struct {
    const char* name;
    RealPair (*pair)(RealPair, RealPair, bool*);
    Rounded (*real)(Real, Real);
  } operations[] = {
      {"sum",
       [](RealPair x, RealPair y, bool* stopped) {
         return Sum(x, y, [=] { *stopped = true; });
       },
       Sum},
      {"difference",
       [](RealPair x, RealPair y, bool* stopped) {
         return Difference(x, y, [=] { *stopped = true; });
       },
       Difference},
      {"product",
       [](RealPair x, RealPair y, bool* stopped) {
         return Product(x, y, [=] { *stopped = true; });
       },
       Product},
      {"twice",
       [](RealPair x, RealPair, bool* stopped) {
         return Twice(x, [=] { *stopped = true; });
       },
       [](Real x, Real) { return Twice(x); }},
  };
  for (const auto& op : operations) {
    RealGenerator operands(21);
    int stops = 0;
    for (int i = 0; i < 200000; ++i) {
      const Real x1 = operands.Next(), x2 = operands.Next();
      const Real y1 = i % 2 == 0 ? operands.Next() : operands.Near(x1);
      const Real y2 = i % 3 == 0 ? operands.Next() : operands.Near(x2);
      const Rounded first = op.real(x1, y1), second = op.real(x2, y2);
      bool stopped = false;
      const RealPair result =
          op.pair(RealPair::Of(x1, x2), RealPair::Of(y1, y2), &stopped);
      ASSERT_EQ(stopped, first.overflow || second.overflow)
          << op.name << " of " << ToDouble(x1) << ", " << ToDouble(y1)
          << " and " << ToDouble(x2) << ", " << ToDouble(y2);
      stops += stopped;
      if (stopped) continue;
      ASSERT_EQ(result.First(), first.value)
          << op.name << " of " << ToDouble(x1) << " and " << ToDouble(y1);
      ASSERT_EQ(result.Second(), second.value)
          << op.name << " of " << ToDouble(x2) << " and " << ToDouble(y2);
    }
    EXPECT_GT(stops, 100) << op.name;
  }
}

TEST(RealTest, ComparisonAndAbsoluteValue) {
  const double ordered[] = {-kMax, -2, -1, -kMin, 0, kMin, 1, 1 + P(-39), kMax};
  for (double x : ordered) {
    for (double y : ordered) {
      EXPECT_EQ(R(x) < R(y), x < y) << x << " < " << y;
      EXPECT_EQ(R(x) > R(y), x > y) << x << " > " << y;
      EXPECT_EQ(R(x) == R(y), x == y) << x << " == " << y;
    }
    EXPECT_EQ(ToDouble(Abs(R(x))), std::fabs(x));
  }
  EXPECT_EQ(PackedBits(-R(0)), 0u);
}

// A death test runs its case in a process of its own, made by fork; the
// web build has no fork, and leaves these to the native builds.
#if GTEST_HAS_DEATH_TEST
TEST(RealDeathTest, OverflowStopsTheRunWith205) {
  EXPECT_EXIT(R(kMax) * R(2), testing::ExitedWithCode(205), "");
  EXPECT_EXIT(R(kMax) + R(kMax), testing::ExitedWithCode(205), "");
  EXPECT_EXIT(R(1) / R(0), testing::ExitedWithCode(205), "");
  EXPECT_EXIT(TwiceOrStop(R(-kMax)), testing::ExitedWithCode(205), "");
}
#endif

}  // namespace
}  // namespace halving
