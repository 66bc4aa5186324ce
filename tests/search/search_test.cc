#include "search/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/common/real_of_double.h"

namespace halving {
namespace {

Real R(double value) { return FromDouble(value); }

TEST(ObjectiveTest, RoundsEveryStep) {
  EXPECT_EQ(ToDouble(Objective(R(-1))), -6.0);
  EXPECT_EQ(ToDouble(Objective(R(2))), 0.0);
  EXPECT_EQ(ToDouble(Objective(R(0.5))), 3.75);
  // Worked out with exact rationals, each step rounded to 40 bits. Rounding
  // only the end of a double evaluation, or taking 4 - x*x unrounded, gives
  // 822797907785 * 2^-39 instead.
  const Real x = R(std::ldexp(260986372097.0, -37));
  EXPECT_EQ(ToDouble(Objective(x)), std::ldexp(411398953891.0, -38));
}

struct SearchCase {
  double a, b, epsilon;
  double point, value, steps;
};

// Every value on the way is exact in these runs, so double arithmetic
// gives the expected value and point exactly.
const SearchCase kCases[] = {
    {-2, 0, 0.001, -1.15478515625, -6.158402821747586, 11},
    {2, -2, 0.001, -1.15478515625, -6.158402821747586, 12},
    {0, 2, 0.01, 0.00390625, 0.031249880790710449, 8},
    {-2, 0, 5, -1, -6, 0},        // Epsilon above the length: no iteration
    {-2, 0, 2, -1, -6, 0},        // length equal to Epsilon: no iteration
    {0.5, 0.5, 0, 0.5, 3.75, 0},  // a = b with Epsilon 0
    {3, 3, 1, 3, -30, 0},
};

TEST(SearchMinimumTest, KnownRuns) {
  for (const SearchCase& c : kCases) {
    const SearchResult result = SearchMinimum(R(c.a), R(c.b), R(c.epsilon));
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.epsilon);
    EXPECT_EQ(ToDouble(result.OptimumPoint), c.point);
    EXPECT_EQ(ToDouble(result.OptimumValue), c.value);
    EXPECT_EQ(ToDouble(result.IterationSteps), c.steps);
  }
}

TEST(SearchMinimumTest, ChoosesTheHalfByStrictComparisons) {
  // Around the local maximum both quarter points are lower than the middle:
  // the first choice wins and the search moves towards a.
  const SearchResult both_lower = SearchMinimum(R(0.5), R(1.75), R(1));
  EXPECT_EQ(ToDouble(both_lower.OptimumPoint), 0.8125);
  EXPECT_EQ(ToDouble(both_lower.IterationSteps), 1.0);
  // On [-4, 4], f(-2) = f(0) = f(2) = 0: a quarter point only equal to the
  // middle is not lower, so the interval shrinks to [-2, 2] around 0.
  const SearchResult equal = SearchMinimum(R(-4), R(4), R(5));
  EXPECT_EQ(ToDouble(equal.OptimumPoint), 0.0);
  EXPECT_EQ(ToDouble(equal.IterationSteps), 1.0);
  // With a above b the steps run mirrored and still move towards a.
  const SearchResult mirrored = SearchMinimum(R(1.75), R(0.5), R(1));
  EXPECT_EQ(ToDouble(mirrored.OptimumPoint), 1.4375);
}

// The search without its guard: where it stands after `limit` iterations,
// or that its loop test ended it before.
struct Plain {
  bool ended;
  Real a, b, xm;
  SearchResult result;
};
Plain PlainSearch(Real a, Real b, Real epsilon, int limit) {
  const Real two = R(2), four = R(4), one = R(1);
  Real xm = (a + b) / two;
  Real k{};
  for (int i = 0;; ++i) {
    if (!(Abs(b - a) > epsilon))
      return {true, a, b, xm, {xm, Objective(xm), k}};
    if (i == limit) break;
    const Real quarter = (b - a) / four;
    const Real x1 = quarter + a, x2 = b - quarter;
    const Real f1 = Objective(x1), f2 = Objective(x2), fm = Objective(xm);
    if (f1 < fm) {
      b = xm;
      xm = x1;
    } else if (f2 < fm) {
      a = xm;
      xm = x2;
    } else {
      a = x1;
      b = x2;
    }
    k = k + one;
  }
  return {false, a, b, xm, {xm, Objective(xm), k}};
}

bool SamePlace(const Plain& x, const Plain& y) {
  return x.a == y.a && x.b == y.b && x.xm == y.xm;
}

TEST(SearchMinimumTest, UnendingToleranceStillEnds) {
  const double epsilons[] = {0, -1, 1e-39, -1e30};
  const double intervals[][2] = {{-2, 0},       {2, -2},        {0, 2},
                                 {-1e12, 1e12}, {1e-30, 3e-30}, {-1e-38, 1e-38},
                                 {5, 5.5}};
  for (double epsilon : epsilons) {
    for (const auto& interval : intervals) {
      const Real a = R(interval[0]), b = R(interval[1]), e = R(epsilon);
      const SearchResult result = SearchMinimum(a, b, e);
      SCOPED_TRACE(testing::Message()
                   << interval[0] << " " << interval[1] << " " << epsilon);
      // Either the loop test ends it by itself, or it stops where the next
      // iteration would change nothing, counting only those that narrowed
      // the interval.
      const int steps = static_cast<int>(ToDouble(result.IterationSteps));
      const Plain last = PlainSearch(a, b, e, steps);
      if (!last.ended) {
        EXPECT_TRUE(SamePlace(PlainSearch(a, b, e, steps + 1), last));
        if (steps > 0) {
          EXPECT_FALSE(SamePlace(PlainSearch(a, b, e, steps - 1), last));
        }
      }
      EXPECT_EQ(result.OptimumPoint, last.result.OptimumPoint);
      EXPECT_EQ(result.OptimumValue, last.result.OptimumValue);
      EXPECT_EQ(result.IterationSteps, last.result.IterationSteps);
    }
  }
  // From [0, 2] the interval closes after 129 halvings.
  EXPECT_EQ(ToDouble(SearchMinimum(R(0), R(2), R(0)).IterationSteps), 129);
  // At the minimum near -2/sqrt(3) the interval closes to adjacent Reals.
  const SearchResult near = SearchMinimum(R(-2), R(0), R(0));
  EXPECT_NEAR(ToDouble(near.OptimumPoint), -2 / std::sqrt(3.0), 1e-6);
}

TEST(SearchMinimumTest, RunsThatEndByThemselvesAreUnchanged) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> point(-3, 3);
  for (int i = 0; i < 2000; ++i) {
    const Real a = R(point(random)), b = R(point(random));
    const Real epsilon = R(std::ldexp(1.0, -static_cast<int>(random() % 45)));
    const Plain plain = PlainSearch(a, b, epsilon, 1000);
    if (!plain.ended) continue;
    const SearchResult guarded = SearchMinimum(a, b, epsilon);
    ASSERT_EQ(guarded.OptimumPoint, plain.result.OptimumPoint);
    ASSERT_EQ(guarded.OptimumValue, plain.result.OptimumValue);
    ASSERT_EQ(guarded.IterationSteps, plain.result.IterationSteps);
  }
}

// A death test runs its case in a process of its own, made by fork; the
// web build has no fork, and leaves these to the native builds.
#if GTEST_HAS_DEATH_TEST
TEST(SearchMinimumDeathTest, OverflowStopsTheRunWith205) {
  EXPECT_EXIT(SearchMinimum(R(-1e13), R(1e13), R(1)),
              testing::ExitedWithCode(205), "");
  EXPECT_EXIT(SearchMinimum(R(1.7e38), R(1.7e38), R(1)),
              testing::ExitedWithCode(205), "");
}
#endif

}  // namespace
}  // namespace halving
