// Real against hardware double and MPFR at 40 bits, operation by
// operation, with a summary of the ratios at the end.
//
// The arithmetic benchmarks are latency-bound chains: each result feeds the
// next operation, as in the search.

#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/real.h"
#include "console/number_reading.h"
#include "console/number_writing.h"
#include "search/search.h"

namespace halving {
namespace {

constexpr int kChain = 1000;

// Holds a value where the compiler must keep it, cheaply: an empty asm that
// claims to change it.
template <typename T>
void Opaque(T& value) {
  asm volatile("" : "+r"(value));
}
void Opaque(double& value) { asm volatile("" : "+x"(value)); }

struct Mpfr {
  Mpfr() { mpfr_init2(value, 40); }
  explicit Mpfr(double d) : Mpfr() { mpfr_set_d(value, d, MPFR_RNDN); }
  ~Mpfr() { mpfr_clear(value); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_t value;
};

// --- The four operations and comparison, as chains x <- x op y op' z.

template <typename Op>
void RealChain(benchmark::State& state, double y0, double z0, Op op) {
  Real x = FromDouble(1.5), y = FromDouble(y0), z = FromDouble(z0);
  for (auto _ : state) {
    for (int i = 0; i < kChain; ++i) {
      x = op(op(x, y), z);
      Opaque(x.value);
    }
  }
  benchmark::DoNotOptimize(x);
  state.SetItemsProcessed(state.iterations() * kChain * 2);
}

template <typename Op>
void DoubleChain(benchmark::State& state, double y, double z, Op op) {
  double x = 1.5;
  for (auto _ : state) {
    for (int i = 0; i < kChain; ++i) {
      x = op(op(x, y), z);
      Opaque(x);
    }
  }
  benchmark::DoNotOptimize(x);
  state.SetItemsProcessed(state.iterations() * kChain * 2);
}

using MpfrOp = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
void MpfrChain(benchmark::State& state, double y0, double z0, MpfrOp first,
               MpfrOp second) {
  mpfr_set_emin(-127);
  mpfr_set_emax(127);
  Mpfr x(1.5), y(y0), z(z0), t;
  for (auto _ : state) {
    for (int i = 0; i < kChain; ++i) {
      first(t.value, x.value, y.value, MPFR_RNDN);
      second(x.value, t.value, z.value, MPFR_RNDN);
    }
  }
  benchmark::DoNotOptimize(x.value);
  state.SetItemsProcessed(state.iterations() * kChain * 2);
}

// Each pair of operations leaves x where it was, so chains run long.
constexpr double kStep = 1.0009765625;

void Add_Real(benchmark::State& s) {
  RealChain(s, 0.25, -0.25, [](Real a, Real b) { return a + b; });
}
void Add_double(benchmark::State& s) {
  DoubleChain(s, 0.25, -0.25, [](double a, double b) { return a + b; });
}
void Add_MPFR(benchmark::State& s) {
  MpfrChain(s, 0.25, -0.25, mpfr_add, mpfr_add);
}

void Subtract_Real(benchmark::State& s) {
  RealChain(s, 0.25, -0.25, [](Real a, Real b) { return a - b; });
}
void Subtract_double(benchmark::State& s) {
  DoubleChain(s, 0.25, -0.25, [](double a, double b) { return a - b; });
}
void Subtract_MPFR(benchmark::State& s) {
  MpfrChain(s, 0.25, -0.25, mpfr_sub, mpfr_sub);
}

void Multiply_Real(benchmark::State& s) {
  RealChain(s, kStep, 1 / kStep, [](Real a, Real b) { return a * b; });
}
void Multiply_double(benchmark::State& s) {
  DoubleChain(s, kStep, 1 / kStep, [](double a, double b) { return a * b; });
}
void Multiply_MPFR(benchmark::State& s) {
  MpfrChain(s, kStep, 1 / kStep, mpfr_mul, mpfr_mul);
}

void Divide_Real(benchmark::State& s) {
  RealChain(s, kStep, 1 / kStep, [](Real a, Real b) { return a / b; });
}
void Divide_double(benchmark::State& s) {
  DoubleChain(s, kStep, 1 / kStep, [](double a, double b) { return a / b; });
}
void Divide_MPFR(benchmark::State& s) {
  MpfrChain(s, kStep, 1 / kStep, mpfr_div, mpfr_div);
}

// A comparison whose outcome picks the next operand.
void Compare_Real(benchmark::State& state) {
  Real x = FromDouble(1), low = FromDouble(0.5), high = FromDouble(2);
  for (auto _ : state) {
    for (int i = 0; i < kChain; ++i) {
      x = x < FromDouble(1) ? high : low;
      Opaque(x.value);
    }
  }
  benchmark::DoNotOptimize(x);
  state.SetItemsProcessed(state.iterations() * kChain);
}
void Compare_double(benchmark::State& state) {
  double x = 1, low = 0.5, high = 2;
  for (auto _ : state) {
    for (int i = 0; i < kChain; ++i) {
      x = x < 1 ? high : low;
      Opaque(x);
    }
  }
  benchmark::DoNotOptimize(x);
  state.SetItemsProcessed(state.iterations() * kChain);
}
void Compare_MPFR(benchmark::State& state) {
  Mpfr x(1), one(1), low(0.5), high(2);
  for (auto _ : state) {
    for (int i = 0; i < kChain; ++i) {
      mpfr_set(x.value,
               mpfr_less_p(x.value, one.value) ? high.value : low.value,
               MPFR_RNDN);
    }
  }
  benchmark::DoNotOptimize(x.value);
  state.SetItemsProcessed(state.iterations() * kChain);
}

// --- The objective and the whole search.

double DoubleObjective(double x) { return ((4 - x * x) * 2) * x; }

struct MpfrObjective {
  Mpfr t, four{4};
  void operator()(mpfr_ptr result, mpfr_srcptr x) {
    mpfr_mul(t.value, x, x, MPFR_RNDN);
    mpfr_sub(t.value, four.value, t.value, MPFR_RNDN);
    mpfr_mul_2ui(t.value, t.value, 1, MPFR_RNDN);
    mpfr_mul(result, t.value, x, MPFR_RNDN);
  }
};

void Objective_Real(benchmark::State& state) {
  Real x = FromDouble(-1.15478515625);
  for (auto _ : state) {
    Opaque(x.value);
    Real y = Objective(x);
    benchmark::DoNotOptimize(y);
  }
}
void Objective_double(benchmark::State& state) {
  double x = -1.15478515625;
  for (auto _ : state) {
    Opaque(x);
    double y = DoubleObjective(x);
    benchmark::DoNotOptimize(y);
  }
}
void Objective_MPFR(benchmark::State& state) {
  Mpfr x(-1.15478515625), y;
  MpfrObjective f;
  for (auto _ : state) {
    f(y.value, x.value);
    benchmark::DoNotOptimize(y.value);
  }
}

void SearchMinimum_Real(benchmark::State& state) {
  Real a = FromDouble(-2), b = FromDouble(0), epsilon = FromDouble(0.001);
  for (auto _ : state) {
    Opaque(a.value);
    SearchResult result = SearchMinimum(a, b, epsilon);
    benchmark::DoNotOptimize(result);
  }
}

void SearchMinimum_double(benchmark::State& state) {
  double a0 = -2, b0 = 0, epsilon = 0.001;
  for (auto _ : state) {
    Opaque(a0);
    double a = a0, b = b0, xm = (a + b) / 2, k = 0;
    while (__builtin_fabs(b - a) > epsilon) {
      const double quarter = (b - a) / 4;
      const double x1 = quarter + a, x2 = b - quarter;
      const double f1 = DoubleObjective(x1), f2 = DoubleObjective(x2),
                   fm = DoubleObjective(xm);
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
      k = k + 1;
    }
    double value = DoubleObjective(xm);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(k);
  }
}

void SearchMinimum_MPFR(benchmark::State& state) {
  Mpfr a, b, xm, k, length, quarter, x1, x2, f1, f2, fm, value, epsilon(0.001);
  MpfrObjective f;
  for (auto _ : state) {
    mpfr_set_d(a.value, -2, MPFR_RNDN);
    mpfr_set_d(b.value, 0, MPFR_RNDN);
    mpfr_add(xm.value, a.value, b.value, MPFR_RNDN);
    mpfr_div_2ui(xm.value, xm.value, 1, MPFR_RNDN);
    mpfr_set_ui(k.value, 0, MPFR_RNDN);
    for (;;) {
      mpfr_sub(length.value, b.value, a.value, MPFR_RNDN);
      if (mpfr_cmpabs(length.value, epsilon.value) <= 0) break;
      mpfr_div_2ui(quarter.value, length.value, 2, MPFR_RNDN);
      mpfr_add(x1.value, quarter.value, a.value, MPFR_RNDN);
      mpfr_sub(x2.value, b.value, quarter.value, MPFR_RNDN);
      f(f1.value, x1.value);
      f(f2.value, x2.value);
      f(fm.value, xm.value);
      if (mpfr_less_p(f1.value, fm.value)) {
        mpfr_set(b.value, xm.value, MPFR_RNDN);
        mpfr_set(xm.value, x1.value, MPFR_RNDN);
      } else if (mpfr_less_p(f2.value, fm.value)) {
        mpfr_set(a.value, xm.value, MPFR_RNDN);
        mpfr_set(xm.value, x2.value, MPFR_RNDN);
      } else {
        mpfr_set(a.value, x1.value, MPFR_RNDN);
        mpfr_set(b.value, x2.value, MPFR_RNDN);
      }
      mpfr_add_ui(k.value, k.value, 1, MPFR_RNDN);
    }
    f(value.value, xm.value);
    benchmark::DoNotOptimize(value.value);
  }
}

// --- Reading and writing numbers.

const char kToken[] = "-1.15478515625";

void ReadToken_Real(benchmark::State& state) {
  for (auto _ : state) {
    const char* token = kToken;
    Opaque(token);
    auto value = ParseReal(token);
    benchmark::DoNotOptimize(value);
  }
}
void ReadToken_double(benchmark::State& state) {
  for (auto _ : state) {
    const char* token = kToken;
    Opaque(token);
    double value = std::strtod(token, nullptr);
    benchmark::DoNotOptimize(value);
  }
}
void ReadToken_MPFR(benchmark::State& state) {
  Mpfr value;
  for (auto _ : state) {
    mpfr_set_str(value.value, kToken, 10, MPFR_RNDN);
    benchmark::DoNotOptimize(value.value);
  }
}

void FormatScientific_Real(benchmark::State& state) {
  Real x = FromDouble(-6.158402821747586);
  for (auto _ : state) {
    Opaque(x.value);
    auto text = FormatScientific(x);
    benchmark::DoNotOptimize(text);
  }
}
void FormatScientific_double(benchmark::State& state) {
  double x = -6.158402821747586;
  char text[32];
  for (auto _ : state) {
    Opaque(x);
    std::snprintf(text, sizeof text, "% .10E", x);
    benchmark::DoNotOptimize(text);
  }
}
void FormatScientific_MPFR(benchmark::State& state) {
  Mpfr x(-6.158402821747586);
  char digits[16];
  mpfr_exp_t exponent;
  for (auto _ : state) {
    mpfr_get_str(digits, &exponent, 10, 12, x.value, MPFR_RNDZ);
    benchmark::DoNotOptimize(digits);
  }
}

const char* const kOperations[] = {
    "Add",       "Subtract",      "Multiply",  "Divide",          "Compare",
    "Objective", "SearchMinimum", "ReadToken", "FormatScientific"};

// Keeps each benchmark's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
  }

  void PrintSummary() const {
    std::printf("\n%-18s %16s %16s\n", "operation", "Real / double",
                "MPFR / Real");
    for (const char* op : kOperations) {
      const std::string name = op;
      const auto real = seconds_.find(name + "_Real");
      const auto hardware = seconds_.find(name + "_double");
      const auto mpfr = seconds_.find(name + "_MPFR");
      if (real == seconds_.end() || hardware == seconds_.end() ||
          mpfr == seconds_.end()) {
        continue;
      }
      std::printf("%-18s %15.2fx %15.2fx\n", op,
                  real->second / hardware->second, mpfr->second / real->second);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace halving

int main(int argc, char** argv) {
  using namespace halving;
  const struct {
    const char* name;
    void (*run)(benchmark::State&);
  } benchmarks[] = {
      {"Add_Real", Add_Real},
      {"Add_double", Add_double},
      {"Add_MPFR", Add_MPFR},
      {"Subtract_Real", Subtract_Real},
      {"Subtract_double", Subtract_double},
      {"Subtract_MPFR", Subtract_MPFR},
      {"Multiply_Real", Multiply_Real},
      {"Multiply_double", Multiply_double},
      {"Multiply_MPFR", Multiply_MPFR},
      {"Divide_Real", Divide_Real},
      {"Divide_double", Divide_double},
      {"Divide_MPFR", Divide_MPFR},
      {"Compare_Real", Compare_Real},
      {"Compare_double", Compare_double},
      {"Compare_MPFR", Compare_MPFR},
      {"Objective_Real", Objective_Real},
      {"Objective_double", Objective_double},
      {"Objective_MPFR", Objective_MPFR},
      {"SearchMinimum_Real", SearchMinimum_Real},
      {"SearchMinimum_double", SearchMinimum_double},
      {"SearchMinimum_MPFR", SearchMinimum_MPFR},
      {"ReadToken_Real", ReadToken_Real},
      {"ReadToken_double", ReadToken_double},
      {"ReadToken_MPFR", ReadToken_MPFR},
      {"FormatScientific_Real", FormatScientific_Real},
      {"FormatScientific_double", FormatScientific_double},
      {"FormatScientific_MPFR", FormatScientific_MPFR},
  };
  for (const auto& b : benchmarks) benchmark::RegisterBenchmark(b.name, b.run);
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
}
