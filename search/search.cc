#include "search/search.h"

namespace halving {
namespace {

constexpr Real kOne = RealOfFields(false, kExponentBias, 0);
constexpr Real kTwo = RealOfFields(false, kExponentBias + 1, 0);
constexpr Real kFour = RealOfFields(false, kExponentBias + 2, 0);

// Inlined into the search, which then keeps the constants in registers.
[[gnu::always_inline]] inline Real Evaluate(Real x) {
  const Real t = x * x;
  const Real u = kFour - t;
  const Real v = u * kTwo;
  return v * x;
}

}  // namespace

Real Objective(Real x) { return Evaluate(x); }

SearchResult SearchMinimum(Real a, Real b, Real epsilon) {
  Real xm = (a + b) / kTwo;
  Real k{};
  // The length that the loop test forms is the L of the iteration.
  for (Real length = b - a; Abs(length) > epsilon; length = b - a) {
    // L/4 is one value, formed once for both quarter points.
    const Real quarter = length / kFour;
    const Real x1 = quarter + a;
    const Real x2 = b - quarter;
    const Real f1 = Evaluate(x1);
    const Real f2 = Evaluate(x2);
    const Real fm = Evaluate(xm);
    const Real old_a = a, old_b = b, old_xm = xm;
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
    // Once an iteration changes nothing, every later one would repeat it:
    // the interval cannot shrink any further in Real arithmetic, and an
    // Epsilon below its length would never end the loop.
    if (a == old_a && b == old_b && xm == old_xm) break;
    k = k + kOne;
  }
  return SearchResult{xm, Evaluate(xm), k};
}

}  // namespace halving
