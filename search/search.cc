#include "search/search.h"

namespace halving {
namespace {

constexpr Real kOne = FromDouble(1.0);
constexpr Real kTwo = FromDouble(2.0);
constexpr Real kFour = FromDouble(4.0);
constexpr Real kQuarter = FromDouble(0.25);

// Inlined into the search, whose loop then keeps the constants of the
// arithmetic in registers.
[[gnu::always_inline]] inline Real Evaluate(Real x) {
  const Real t = x * x;
  const Real u = kFour - t;
  const Real v = Doubled(u);  // u * 2
  return v * x;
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
    const Real x1 = quarter + a;
    const Real x2 = b - quarter;
    const Real f1 = Evaluate(x1);
    const Real f2 = Evaluate(x2);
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
    k = k + kOne;
  }
  return SearchResult{xm, fm_known ? fm : Evaluate(xm), k};
}

}  // namespace halving
