/* The program's search in double, for the C yardstick (reference.c) and
   the benchmarks alike: the same three points an iteration, f(xm) kept
   from one iteration to the next, and the same exit where an iteration
   no longer moves the interval. Plain C, so that both can include it. */
#ifndef HALVING_BENCH_DOUBLE_SEARCH_H
#define HALVING_BENCH_DOUBLE_SEARCH_H

#include <math.h>

typedef struct {
  double point, value, steps;
} DoubleSearchResult;

static inline double DoubleObjective(double x) { return ((4 - x * x) * 2) * x; }

static inline DoubleSearchResult DoubleSearch(double a, double b,
                                              double epsilon) {
  double xm = (a + b) / 2, k = 0, fm = 0;
  int fm_known = 0;
  for (double length = b - a; fabs(length) > epsilon; length = b - a) {
    const double quarter = length / 4;
    const double x1 = quarter + a, x2 = b - quarter;
    const double f1 = DoubleObjective(x1), f2 = DoubleObjective(x2);
    if (!fm_known) {
      fm = DoubleObjective(xm);
      fm_known = 1;
    }
    const double old_a = a, old_b = b, old_xm = xm;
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
    if (a == old_a && b == old_b && xm == old_xm) break;
    k = k + 1;
  }
  DoubleSearchResult result = {xm, fm_known ? fm : DoubleObjective(xm), k};
  return result;
}

#endif
