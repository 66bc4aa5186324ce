#include "search/search.h"

#include "common/real_pair.h"

namespace halving {
namespace {

constexpr Real kTwo = FromDouble(2.0);
constexpr Real kFour = FromDouble(4.0);
constexpr Real kQuarter = FromDouble(0.25);

// Inlined into the search, whose loop then keeps the constants of the
// arithmetic in registers.
[[gnu::always_inline]] inline Real Evaluate(Real x) {
  const Real t = x * x;
  const Real u = kFour - t;
  const Real v = TwiceOrStop(u);  // u * 2
  return v * x;
}

// f at both points, one after the other: where a step overflowed in the
// pair below, this stops the run where evaluating them in order does.
[[noreturn, gnu::cold, gnu::noinline]] void EvaluateInOrder(RealPair x) {
  Evaluate(x.First());
  Evaluate(x.Second());
  StopWithError(kErrorOverflow);  // not reached: one of them overflows
}

// The same at two points at once: each lane is what Evaluate gives.
[[gnu::always_inline]] inline RealPair EvaluatePair(RealPair x) {
  const auto stop = [x] { EvaluateInOrder(x); };
  const RealPair t = Product(x, x, stop);
  const RealPair u = Difference(RealPair::Of(kFour, kFour), t, stop);
  const RealPair v = Twice(u, stop);
  return Product(v, x, stop);
}

}  // namespace

Real Objective(Real x) { return Evaluate(x); }

SearchResult SearchMinimum(Real a, Real b, Real epsilon) {
  Real xm = (a + b) / kTwo;
  Real k{};
  // f(xm) is kept from the iteration that made xm the middle: the objective
  // is a pure function, so evaluating it again would give the same bits.
  // Only the first iteration evaluates it, after f1 and f2 as always.
  Real fm{};
  bool fm_known = false;
  // The length that the loop test forms is the L of the iteration.
  for (Real length = b - a; Abs(length) > epsilon; length = b - a) {
    // L/4 is exact but for an underflow, as is L * 1/4, which is the same
    // value rounded the same way and far cheaper than a division.
    const Real quarter = length * kQuarter;
    // x1 = quarter + a and x2 = b - quarter side by side, then f at both.
    // Where a step overflows, the work is redone one operation after the
    // other, in order, which stops the run where it must.
    const RealPair x =
        Sum(RealPair::Of(quarter, b), RealPair::Of(a, -quarter), [=] {
          (void)(quarter + a);
          (void)(b - quarter);
          StopWithError(kErrorOverflow);
        });
    const Real x1 = x.First(), x2 = x.Second();
    const RealPair f = EvaluatePair(x);
    const Real f1 = f.First(), f2 = f.Second();
    if (!fm_known) {
      fm = Evaluate(xm);
      fm_known = true;
    }
    const Real old_a = a, old_b = b, old_xm = xm;
    if (f1 < fm) {
      b = xm;
      xm = x1;
      fm = f1;
    } else if (f2 < fm) {
      a = xm;
      xm = x2;
      fm = f2;
    } else {
      a = x1;
      b = x2;
    }
    // Once an iteration changes nothing, every later one would repeat it:
    // the interval cannot shrink any further in Real arithmetic.
    if (a == old_a && b == old_b && xm == old_xm) break;
    k = Incremented(k);  // k + 1
  }
  return SearchResult{xm, fm_known ? fm : Evaluate(xm), k};
}

}  // namespace halving
