#pragma once

// An independent reference for Real arithmetic: MPFR at 40 bits with its
// exponent range cut to the Real range, rounding to nearest, ties to even.

#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/real.h"
#include "tests/common/real_of_double.h"

namespace halving {

class Oracle {
 public:
  Oracle() {
    mpfr_set_emin(-127);  // 2^-128 = 0.5 * 2^-127
    mpfr_set_emax(127);   // below 2^127
    mpfr_inits2(40, x_, y_, z_, static_cast<mpfr_ptr>(nullptr));
  }
  ~Oracle() { mpfr_clears(x_, y_, z_, static_cast<mpfr_ptr>(nullptr)); }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  Rounded Add(Real a, Real b) { return Apply(mpfr_add, a, b); }
  Rounded Subtract(Real a, Real b) { return Apply(mpfr_sub, a, b); }
  Rounded Multiply(Real a, Real b) { return Apply(mpfr_mul, a, b); }
  Rounded Divide(Real a, Real b) {
    if (b == Real{}) return {Real{}, true};
    return Apply(mpfr_div, a, b);
  }

  // A decimal string in MPFR's syntax, such as "-12.5e-3".
  Rounded Read(const std::string& text) {
    mpfr_clear_flags();
    if (mpfr_set_str(z_, text.c_str(), 10, MPFR_RNDN) != 0) {
      std::fprintf(stderr, "the oracle cannot read %s\n", text.c_str());
      std::abort();
    }
    return Result();
  }

  // The first twelve significant digits of the exact value, cut off, and its
  // decimal exponent (for d.ddd form).
  std::string TwelveDigits(Real a, long& exponent) {
    Set(x_, a);
    char digits[16];
    mpfr_exp_t e;
    mpfr_get_str(digits, &e, 10, 12, x_, MPFR_RNDZ);
    exponent = e - 1;
    return digits[0] == '-' ? std::string(digits + 1) : std::string(digits);
  }

 private:
  using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

  static void Set(mpfr_ptr target, Real a) {
    mpfr_set_d(target, ToDouble(a), MPFR_RNDN);  // exact: a Real is a double
  }

  Rounded Apply(Operation operation, Real a, Real b) {
    Set(x_, a);
    Set(y_, b);
    mpfr_clear_flags();
    operation(z_, x_, y_, MPFR_RNDN);
    return Result();
  }

  Rounded Result() {
    if (mpfr_overflow_p()) return {Real{}, true};
    if (mpfr_underflow_p() || mpfr_zero_p(z_)) return {Real{}, false};
    return {FromDouble(mpfr_get_d(z_, MPFR_RNDN)), false};
  }

  mpfr_t x_, y_, z_;
};

}  // namespace halving
