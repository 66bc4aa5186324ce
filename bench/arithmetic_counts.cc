// The sums of Real arithmetic, for counting their instructions per call
// under callgrind (bench/instructions.sh
// build/release/bench/arithmetic_counts): each kind of work runs a number of
// passes over fixed tables of operands, so that the difference between two pass
// counts holds the sums and their loop alone. Each pass writes its sums to a
// table, as independent sums would be in a program: throughput, not a chain.
//
// Usage: arithmetic_counts WORK PASSES, WORK one of those in kWorks.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/counted_work.h"
#include "common/real.h"

namespace halving {
namespace {

constexpr std::size_t kTable = 1000;

std::mt19937_64 random_source(2026);

double Uniform(double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random_source);
}

double RandomSign() { return random_source() % 2 ? -1 : 1; }

struct Operands {
  std::vector<Real> x, y;
};

// Mixed: 2^-30 to 2^0, of either sign, added to [1, 4), where most sums are
// inexact in double. Near: both in [1, 4), where every sum is exact and
// half of them lie on a midpoint between two Reals.
Operands Table(bool mixed) {
  Operands operands;
  for (std::size_t i = 0; i < kTable; ++i) {
    operands.x.push_back(FromDouble(Uniform(1, 4)));
    const double y = mixed ? std::ldexp(Uniform(1, 2),
                                        -static_cast<int>(random_source() % 31))
                           : Uniform(1, 4);
    operands.y.push_back(FromDouble(RandomSign() * y));
  }
  return operands;
}

// Out of line, so that the loop is the same for every run of the tables.
[[gnu::noinline]] void Sums(const Operands& operands, std::vector<Real>& sums,
                            int passes) {
  // Plain pointers, which the stores cannot alias.
  const Real* const x = operands.x.data();
  const Real* const y = operands.y.data();
  Real* const sum = sums.data();
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i < kTable; ++i) sum[i] = x[i] + y[i];
    asm volatile("" : : "g"(sum) : "memory");
  }
}

void Run(bool mixed, int passes) {
  const Operands operands = Table(mixed);
  std::vector<Real> sums(kTable);
  Sums(operands, sums, passes);
}

const Work kWorks[] = {
    {"sum_mixed", [](int passes) { Run(true, passes); }},
    {"sum_near", [](int passes) { Run(false, passes); }},
};

}  // namespace
}  // namespace halving

int main(int argc, char** argv) {
  return halving::RunCountedWork(argc, argv, halving::kWorks, halving::kTable);
}
