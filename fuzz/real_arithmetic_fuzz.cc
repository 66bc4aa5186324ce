// Arbitrary bytes as the 48-bit images of two Reals: each operation
// checked against MPFR's correctly rounded result where MPFR is there, and
// everywhere against what must hold of any rounding: results are +0 or
// have an exponent, sums and products do not depend on the order of their
// operands, and turning the sign of an operand turns that of the result.

#include <cstddef>
#include <cstdint>

#include "common/real.h"
#include "fuzz/check.h"
#include "tests/common/same_rounded.h"

#ifdef HAVE_MPFR
#include "tests/common/oracle.h"
#endif

namespace halving {
namespace {

Real RealAt(const std::uint8_t* bytes) {
  std::uint64_t image = 0;
  for (int i = 0; i < 6; ++i) image = image << 8 | bytes[i];
  return RealOfImage(image);
}

bool Canonical(Rounded r) {
  return r.overflow || r.value.image == 0 || ExponentOf(r.value) != 0;
}

// -x, +0 staying +0.
Real Negated(Real x) { return Real{x.image == 0 ? 0 : x.image ^ kSignBit}; }

// -r, for a rounding that did not overflow.
Rounded Negated(Rounded r) { return {Negated(r.value), r.overflow}; }

}  // namespace
}  // namespace halving

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace halving;
  if (size < 12) return 0;
  const Real x = RealAt(data), y = RealAt(data + 6);
  const Rounded sum = Sum(x, y), difference = Difference(x, y);
  const Rounded product = Product(x, y), quotient = Quotient(x, y);
  for (const Rounded r : {sum, difference, product, quotient}) {
    Check(Canonical(r), "a result is +0 or has an exponent");
  }
  Check(SameRounding(sum, Sum(y, x)), "x + y = y + x");
  Check(SameRounding(product, Product(y, x)), "x * y = y * x");
  Check(SameRounding(Negated(sum), Sum(Negated(x), Negated(y))),
        "-(x + y) = -x + -y");
  Check(SameRounding(Negated(difference), Difference(y, x)),
        "-(x - y) = y - x");
  Check(SameRounding(Negated(product), Product(Negated(x), y)),
        "-(x * y) = -x * y");
  Check(SameRounding(Negated(quotient), Quotient(x, Negated(y))),
        "-(x / y) = x / -y");
#ifdef HAVE_MPFR
  static Oracle oracle;
  Check(SameRounding(sum, oracle.Add(x, y)), "sum as the oracle");
  Check(SameRounding(difference, oracle.Subtract(x, y)),
        "difference as the oracle");
  Check(SameRounding(product, oracle.Multiply(x, y)), "product as the oracle");
  Check(SameRounding(quotient, oracle.Divide(x, y)), "quotient as the oracle");
#endif
  return 0;
}
