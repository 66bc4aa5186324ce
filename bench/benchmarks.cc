// Real against hardware double (and MPFR at 40 bits where it is there),
// and number reading and writing against the C and C++ libraries (strtod
// and snprintf, and the faster std::from_chars and std::to_chars), ending
// in a table of ratios. Made so that nothing is measured that the program
// would not do:
//  - operands come from tables of random Reals filled at run time, so the
//    compiler folds nothing and branches see varied data;
//  - each arithmetic benchmark runs on two kinds of tables: "near", values
//    in [0.5, 2) (sums of those are exact in double, the easy case), and
//    "mixed", exponents over 2^-30 to 2^30 and both signs (most sums
//    inexact in double);
//  - each has a throughput variant (independent operations over the
//    tables) and a latency variant (each result feeds the next operation,
//    as in the search). The compiler vectorises the double throughput loops
//    (two operations an instruction), not the Real ones, whose every
//    operation has a branch: their ratios include that;
//  - reading runs on four token mixes: short (1 to 4 digits, as typed),
//    11 and 17 significant digits, and 64 characters;
//  - every contender does the same work on the same values;
//  - the ratios come from medians when repetitions are asked for
//    (--benchmark_repetitions=N, also with
//    --benchmark_report_aggregates_only=true), else from the one run.

#include <benchmark/benchmark.h>

#ifdef HAVE_MPFR
#include <mpfr.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/double_search.h"
#include "common/real.h"
#include "console/number_reading.h"
#include "console/number_writing.h"
#include "search/search.h"

namespace halving {
namespace {

constexpr std::size_t kTable = 4096;

std::mt19937_64 random_source(2026);

// Hands a chain's last value to the benchmark library through a copy:
// taking the chain variable's own address would keep it in memory for the
// whole loop.
template <typename Number>
void Keep(Number x) {
  benchmark::DoNotOptimize(x);
}

// Operations per pass over the tables, `per_entry` for each entry.
void CountItems(benchmark::State& state, std::int64_t per_entry) {
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(kTable) * per_entry);
}

double Uniform(double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random_source);
}

// A random Real from [low, high), as the double that carries it.
double RandomReal(double low, double high) {
  return ToDouble(FromDouble(Uniform(low, high)));
}

std::vector<double> Table(double (*make)(std::size_t)) {
  std::vector<double> table(kTable);
  for (std::size_t i = 0; i < kTable; ++i) table[i] = make(i);
  return table;
}

// A Real of either sign, its exponent uniform over [-30, 30).
double MixedReal() {
  const int exponent = static_cast<int>(random_source() % 60) - 30;
  const double magnitude = std::ldexp(Uniform(1, 2), exponent);
  return ToDouble(FromDouble(random_source() % 2 ? -magnitude : magnitude));
}

// Operands of the chains: each step applies y[i] and then z[i]. The
// throughput variants work on y[i] and z[i + 1], so that each pair is as
// far apart as any two values of the table.
struct Chain {
  std::vector<double> y, z;
};

// Near: z[i] undoes y[i] at once, so that values stay near 1 for ever.
// Mixed: z[i] undoes y[j] for a j at random, each j once, so that a pass
// ends where it began (but for rounding), its values of any magnitude on
// the way there.
Chain AdditiveChain(bool mixed) {
  if (!mixed) {
    Chain chain{Table([](std::size_t) { return RandomReal(0.5, 2); }), {}};
    for (double y : chain.y) chain.z.push_back(-y);
    return chain;
  }
  Chain chain{Table([](std::size_t) { return MixedReal(); }), {}};
  chain.z = chain.y;
  std::shuffle(chain.z.begin(), chain.z.end(), random_source);
  for (double& z : chain.z) z = -z;
  return chain;
}

// The product of y[i] and z[i] is nearly 1 (a random permutation would let
// the exponent wander out of the range).
Chain MultiplicativeChain(bool mixed) {
  Chain chain{mixed ? Table([](std::size_t) { return MixedReal(); })
                    : Table([](std::size_t) { return RandomReal(0.5, 2); }),
              {}};
  for (double y : chain.y) chain.z.push_back(ToDouble(FromDouble(1 / y)));
  return chain;
}

struct RealAdd {
  static Real Apply(Real x, Real y) { return x + y; }
  static double Apply(double x, double y) { return x + y; }
};
struct RealSubtract {
  static Real Apply(Real x, Real y) { return x - y; }
  static double Apply(double x, double y) { return x - y; }
};
struct RealMultiply {
  static Real Apply(Real x, Real y) { return x * y; }
  static double Apply(double x, double y) { return x * y; }
};
struct RealDivide {
  static Real Apply(Real x, Real y) { return x / y; }
  static double Apply(double x, double y) { return x / y; }
};

// Number is Real or double: the same work on the same values.
template <typename Number>
Number As(double value) {
  if constexpr (std::is_same_v<Number, Real>) {
    return Real{value};
  } else {
    return value;
  }
}

// One pass of a chain, in a function of its own: inlined into the
// benchmark loop, its values would compete for registers with the
// library's state, and the chain would go through memory.
template <typename Number, typename Op>
[[gnu::noinline]] Number Pass(Number x, const Number* y, const Number* z) {
  for (std::size_t i = 0; i < kTable; ++i)
    x = Op::Apply(Op::Apply(x, y[i]), z[i]);
  return x;
}

template <typename Number, typename Op>
void Latency(benchmark::State& state, const Chain& chain) {
  std::vector<Number> y, z;
  for (std::size_t i = 0; i < kTable; ++i) {
    y.push_back(As<Number>(chain.y[i]));
    z.push_back(As<Number>(chain.z[i]));
  }
  Number x = As<Number>(1.0);
  for (auto _ : state) x = Pass<Number, Op>(x, y.data(), z.data());
  Keep(x);
  CountItems(state, 2);
}

template <typename Number, typename Op>
void Throughput(benchmark::State& state, const Chain& chain) {
  std::vector<Number> y, z, out(kTable);
  for (std::size_t i = 0; i < kTable; ++i) {
    y.push_back(As<Number>(chain.y[i]));
    z.push_back(As<Number>(chain.z[(i + 1) % kTable]));
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < kTable; ++i) out[i] = Op::Apply(y[i], z[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  CountItems(state, 1);
}

// --- The search, as the program runs it (its two quarter points side by
// side, the objective inlined), against its double twin. The objective
// alone is not measured: the program never calls it on its own.

struct SearchInputs {
  std::vector<double> a, b, epsilon;
};

const SearchInputs& Searches() {
  static const SearchInputs inputs = [] {
    SearchInputs made;
    for (std::size_t i = 0; i < kTable; ++i) {
      made.a.push_back(RandomReal(-3, 0));
      made.b.push_back(RandomReal(-1, 3));
      made.epsilon.push_back(
          ToDouble(FromDouble(std::pow(10.0, -Uniform(1, 12)))));
    }
    return made;
  }();
  return inputs;
}

void SearchReal(benchmark::State& state) {
  const SearchInputs& in = Searches();
  std::size_t i = 0;
  for (auto _ : state) {
    const SearchResult result =
        SearchMinimum(Real{in.a[i]}, Real{in.b[i]}, Real{in.epsilon[i]});
    benchmark::DoNotOptimize(result);
    i = (i + 1) % kTable;
  }
}

void SearchDouble(benchmark::State& state) {
  const SearchInputs& in = Searches();
  std::size_t i = 0;
  for (auto _ : state) {
    const DoubleSearchResult result =
        DoubleSearch(in.a[i], in.b[i], in.epsilon[i]);
    benchmark::DoNotOptimize(result);
    i = (i + 1) % kTable;
  }
}

// --- Reading and writing numbers, against the C and C++ libraries.

enum class Mix { kShort, kEleven, kSeventeen, kLong };

const char* const kMixNames[] = {"short", "11_digits", "17_digits",
                                 "64_characters"};

double RandomSign() { return random_source() % 2 ? -1 : 1; }

// One token of a mix: short ones as typed (1 to 4 significant digits, from
// 10^-3 to 10^3, %g's own choice of form), 11 and 17 significant digits in
// E notation, and 64 characters of fixed notation (the first 17 or so
// digits from the value, the rest its exact binary expansion or zeros).
std::string MakeToken(Mix mix) {
  char text[128];
  switch (mix) {
    case Mix::kShort:
      std::snprintf(text, sizeof text, "%.*g",
                    1 + static_cast<int>(random_source() % 4),
                    RandomSign() * std::pow(10.0, Uniform(-3, 3)));
      break;
    case Mix::kEleven:
    case Mix::kSeventeen:
      std::snprintf(text, sizeof text, "%.*E", mix == Mix::kEleven ? 10 : 16,
                    RandomSign() * std::pow(10.0, Uniform(-20, 20)));
      break;
    case Mix::kLong:
      std::snprintf(text, sizeof text, "%.80f",
                    RandomSign() * std::pow(10.0, Uniform(-5, 5)));
      text[kMaxTokenLength] = '\0';
      break;
  }
  return text;
}

const std::vector<std::string>& Tokens(Mix mix) {
  static const std::vector<std::string>* const tables = [] {
    static std::vector<std::string> made[4];
    for (int m = 0; m < 4; ++m) {
      for (std::size_t i = 0; i < kTable; ++i) {
        made[m].push_back(MakeToken(static_cast<Mix>(m)));
      }
    }
    return made;
  }();
  return tables[static_cast<int>(mix)];
}

void ReadReal(benchmark::State& state, Mix mix) {
  const std::vector<std::string>& tokens = Tokens(mix);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseReal(tokens[i]));
    i = (i + 1) % kTable;
  }
}

void ReadStrtod(benchmark::State& state, Mix mix) {
  const std::vector<std::string>& tokens = Tokens(mix);
  std::size_t i = 0;
  for (auto _ : state) {
    char* end;
    benchmark::DoNotOptimize(std::strtod(tokens[i].c_str(), &end));
    benchmark::DoNotOptimize(end);
    i = (i + 1) % kTable;
  }
}

void ReadFromChars(benchmark::State& state, Mix mix) {
  const std::vector<std::string>& tokens = Tokens(mix);
  std::size_t i = 0;
  for (auto _ : state) {
    double value;
    const std::string& token = tokens[i];
    const std::from_chars_result result =
        std::from_chars(token.data(), token.data() + token.size(), value);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(result.ptr);
    i = (i + 1) % kTable;
  }
}

const std::vector<double>& Written() {
  static const std::vector<double> values = Table([](std::size_t) {
    return RandomSign() *
           ToDouble(FromDouble(std::pow(10.0, Uniform(-30, 30))));
  });
  return values;
}

void FormatReal(benchmark::State& state) {
  const std::vector<double>& values = Written();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatScientific(Real{values[i]}));
    i = (i + 1) % kTable;
  }
}

void FormatSnprintf(benchmark::State& state) {
  const std::vector<double>& values = Written();
  std::size_t i = 0;
  char text[32];
  for (auto _ : state) {
    std::snprintf(text, sizeof text, "%.10E", values[i]);
    benchmark::DoNotOptimize(text);
    i = (i + 1) % kTable;
  }
}

// Eleven significant digits in E notation, as the program writes them.
void FormatToChars(benchmark::State& state) {
  const std::vector<double>& values = Written();
  std::size_t i = 0;
  char text[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::to_chars(text, text + sizeof text, values[i],
                                           std::chars_format::scientific, 10)
                                 .ptr);
    benchmark::DoNotOptimize(text);
    i = (i + 1) % kTable;
  }
}

#ifdef HAVE_MPFR
// --- MPFR at 40 bits, its exponent range cut to the Real range.

struct Mpfr {
  Mpfr() {
    mpfr_set_emin(-127);
    mpfr_set_emax(127);
    mpfr_init2(value, 40);
  }
  explicit Mpfr(double d) : Mpfr() { mpfr_set_d(value, d, MPFR_RNDN); }
  ~Mpfr() { mpfr_clear(value); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_t value;
};

using MpfrOp = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

std::vector<Mpfr> MpfrTable(const std::vector<double>& values) {
  std::vector<Mpfr> table(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    mpfr_set_d(table[i].value, values[i], MPFR_RNDN);
  }
  return table;
}

void MpfrLatency(benchmark::State& state, const Chain& chain, MpfrOp op) {
  const std::vector<Mpfr> y = MpfrTable(chain.y), z = MpfrTable(chain.z);
  Mpfr x(1.0), t;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kTable; ++i) {
      op(t.value, x.value, y[i].value, MPFR_RNDN);
      op(x.value, t.value, z[i].value, MPFR_RNDN);
    }
  }
  benchmark::DoNotOptimize(x.value);
  CountItems(state, 2);
}

void MpfrThroughput(benchmark::State& state, const Chain& chain, MpfrOp op) {
  std::vector<double> next;
  for (std::size_t i = 0; i < kTable; ++i) {
    next.push_back(chain.z[(i + 1) % kTable]);
  }
  const std::vector<Mpfr> y = MpfrTable(chain.y), z = MpfrTable(next);
  std::vector<Mpfr> out(kTable);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kTable; ++i) {
      op(out[i].value, y[i].value, z[i].value, MPFR_RNDN);
    }
    benchmark::ClobberMemory();
  }
  CountItems(state, 1);
}

struct MpfrObjective {
  Mpfr t, four{4};
  void operator()(mpfr_ptr result, mpfr_srcptr x) {
    mpfr_mul(t.value, x, x, MPFR_RNDN);
    mpfr_sub(t.value, four.value, t.value, MPFR_RNDN);
    mpfr_mul_2ui(t.value, t.value, 1, MPFR_RNDN);
    mpfr_mul(result, t.value, x, MPFR_RNDN);
  }
};

// The same search, values moved by swapping rather than copying.
void SearchMpfr(benchmark::State& state) {
  const SearchInputs& in = Searches();
  Mpfr a, b, xm, k, length, quarter, x1, x2, f1, f2, fm, old_a, old_b, old_xm,
      epsilon;
  MpfrObjective f;
  std::size_t i = 0;
  for (auto _ : state) {
    mpfr_set_d(a.value, in.a[i], MPFR_RNDN);
    mpfr_set_d(b.value, in.b[i], MPFR_RNDN);
    mpfr_set_d(epsilon.value, in.epsilon[i], MPFR_RNDN);
    mpfr_add(xm.value, a.value, b.value, MPFR_RNDN);
    mpfr_div_2ui(xm.value, xm.value, 1, MPFR_RNDN);
    mpfr_set_ui(k.value, 0, MPFR_RNDN);
    bool fm_known = false;
    for (mpfr_sub(length.value, b.value, a.value, MPFR_RNDN);
         mpfr_cmpabs(length.value, epsilon.value) > 0;
         mpfr_sub(length.value, b.value, a.value, MPFR_RNDN)) {
      mpfr_div_2ui(quarter.value, length.value, 2, MPFR_RNDN);
      mpfr_add(x1.value, quarter.value, a.value, MPFR_RNDN);
      mpfr_sub(x2.value, b.value, quarter.value, MPFR_RNDN);
      f(f1.value, x1.value);
      f(f2.value, x2.value);
      if (!fm_known) {
        f(fm.value, xm.value);
        fm_known = true;
      }
      mpfr_set(old_a.value, a.value, MPFR_RNDN);
      mpfr_set(old_b.value, b.value, MPFR_RNDN);
      mpfr_set(old_xm.value, xm.value, MPFR_RNDN);
      if (mpfr_less_p(f1.value, fm.value)) {
        mpfr_swap(b.value, xm.value);
        mpfr_swap(xm.value, x1.value);
        mpfr_swap(fm.value, f1.value);
      } else if (mpfr_less_p(f2.value, fm.value)) {
        mpfr_swap(a.value, xm.value);
        mpfr_swap(xm.value, x2.value);
        mpfr_swap(fm.value, f2.value);
      } else {
        mpfr_swap(a.value, x1.value);
        mpfr_swap(b.value, x2.value);
      }
      if (mpfr_equal_p(a.value, old_a.value) &&
          mpfr_equal_p(b.value, old_b.value) &&
          mpfr_equal_p(xm.value, old_xm.value)) {
        break;
      }
      mpfr_add_ui(k.value, k.value, 1, MPFR_RNDN);
    }
    if (!fm_known) f(fm.value, xm.value);
    benchmark::DoNotOptimize(fm.value);
    i = (i + 1) % kTable;
  }
}

void ReadMpfr(benchmark::State& state, Mix mix) {
  const std::vector<std::string>& tokens = Tokens(mix);
  Mpfr value;
  std::size_t i = 0;
  for (auto _ : state) {
    mpfr_set_str(value.value, tokens[i].c_str(), 10, MPFR_RNDN);
    benchmark::DoNotOptimize(value.value);
    i = (i + 1) % kTable;
  }
}

// Twelve digits cut off, the eleventh rounded by the twelfth, as text.
void FormatMpfr(benchmark::State& state) {
  const std::vector<Mpfr> values = MpfrTable(Written());
  std::size_t i = 0;
  char digits[16], text[kScientificLength];
  for (auto _ : state) {
    mpfr_exp_t exponent;
    mpfr_get_str(digits, &exponent, 10, 12, values[i].value, MPFR_RNDZ);
    const bool negative = digits[0] == '-';
    long long eleven = std::atoll(digits + negative) / 10 +
                       (digits[negative + 11] >= '5' ? 1 : 0);
    if (eleven == 100000000000) {
      eleven /= 10;
      ++exponent;
    }
    text[0] = negative ? '-' : ' ';
    for (int d = 12; d >= 1; --d) {
      if (d == 2) {
        text[d] = '.';
        continue;
      }
      text[d] = static_cast<char>('0' + eleven % 10);
      eleven /= 10;
    }
    const long shown = exponent - 1;
    text[13] = 'E';
    text[14] = shown < 0 ? '-' : '+';
    text[15] = static_cast<char>('0' + std::labs(shown) / 10 % 10);
    text[16] = static_cast<char>('0' + std::labs(shown) % 10);
    benchmark::DoNotOptimize(text);
    i = (i + 1) % kTable;
  }
}
#endif

// --- The summary.

struct Row {
  std::string work;
  std::string real;
  std::string peer;  // double, or the C or C++ library
  std::string mpfr;
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  const char* const operations[][2] = {{"add", "Add"},
                                       {"subtract", "Subtract"},
                                       {"multiply", "Multiply"},
                                       {"divide", "Divide"}};
  for (const auto& [work, name] : operations) {
    for (const char* kind : {"latency", "throughput"}) {
      for (const char* operands : {"near", "mixed"}) {
        const std::string suffix = std::string("/") + kind + "/" + operands;
        rows.push_back({std::string(work) + ", " + kind + ", " + operands,
                        name + std::string("_Real") + suffix,
                        name + std::string("_double") + suffix,
                        name + std::string("_MPFR") + suffix});
      }
    }
  }
  rows.push_back({"search", "SearchMinimum_Real", "SearchMinimum_double",
                  "SearchMinimum_MPFR"});
  for (const char* mix : kMixNames) {
    for (const char* peer : {"strtod", "from_chars"}) {
      rows.push_back({std::string("read ") + mix + " (vs " + peer + ")",
                      std::string("Read_Real/") + mix,
                      std::string("Read_") + peer + "/" + mix,
                      std::string("Read_MPFR/") + mix});
    }
  }
  for (const char* peer : {"snprintf", "to_chars"}) {
    rows.push_back({std::string("write 17-character form (vs ") + peer + ")",
                    "Format_Real", std::string("Format_") + peer,
                    "Format_MPFR"});
  }
  return rows;
}

// Keeps each benchmark's time per iteration: the median of its
// repetitions where there are any, else its one run.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Iteration) {
        singles_[name] = run.GetAdjustedRealTime();
      }
    }
  }

  void PrintSummary() const {
    std::printf("\n%-44s %12s %12s\n", "work", "Real / peer", "MPFR / Real");
    for (const Row& row : Rows()) {
      const double real = Time(row.real), peer = Time(row.peer),
                   mpfr = Time(row.mpfr);
      if (real <= 0 || peer <= 0) continue;
      std::printf("%-44s %11.2fx", row.work.c_str(), real / peer);
      if (mpfr > 0) {
        std::printf(" %11.2fx", mpfr / real);
      }
      std::printf("\n");
    }
    std::printf(
        "(the peer is double, or the library function named; the double\n"
        "throughput loops are vectorised, the Real ones are not)\n");
  }

 private:
  double Time(const std::string& name) const {
    const auto median = medians_.find(name);
    if (median != medians_.end()) return median->second;
    const auto single = singles_.find(name);
    return single != singles_.end() ? single->second : 0;
  }

  std::map<std::string, double> medians_, singles_;
};

}  // namespace
}  // namespace halving

int main(int argc, char** argv) {
  using namespace halving;
  static const Chain additive[] = {AdditiveChain(false), AdditiveChain(true)};
  static const Chain multiplicative[] = {MultiplicativeChain(false),
                                         MultiplicativeChain(true)};
  const char* const operands[] = {"near", "mixed"};
  const auto both = [&](const char* name, const Chain* chains, auto real_op) {
    using Op = decltype(real_op);
    for (int k = 0; k < 2; ++k) {
      const Chain& chain = chains[k];
      const std::string suffix = std::string("/") + operands[k];
      const std::string base = name;
      benchmark::RegisterBenchmark(
          (base + "_Real/latency" + suffix).c_str(),
          [&chain](benchmark::State& s) { Latency<Real, Op>(s, chain); });
      benchmark::RegisterBenchmark(
          (base + "_double/latency" + suffix).c_str(),
          [&chain](benchmark::State& s) { Latency<double, Op>(s, chain); });
      benchmark::RegisterBenchmark(
          (base + "_Real/throughput" + suffix).c_str(),
          [&chain](benchmark::State& s) { Throughput<Real, Op>(s, chain); });
      benchmark::RegisterBenchmark(
          (base + "_double/throughput" + suffix).c_str(),
          [&chain](benchmark::State& s) { Throughput<double, Op>(s, chain); });
    }
  };
  both("Add", additive, RealAdd{});
  both("Subtract", additive, RealSubtract{});
  both("Multiply", multiplicative, RealMultiply{});
  both("Divide", multiplicative, RealDivide{});
  benchmark::RegisterBenchmark("SearchMinimum_Real", SearchReal);
  benchmark::RegisterBenchmark("SearchMinimum_double", SearchDouble);
  for (int m = 0; m < 4; ++m) {
    const Mix mix = static_cast<Mix>(m);
    const std::string suffix = std::string("/") + kMixNames[m];
    benchmark::RegisterBenchmark(("Read_Real" + suffix).c_str(), ReadReal, mix);
    benchmark::RegisterBenchmark(("Read_strtod" + suffix).c_str(), ReadStrtod,
                                 mix);
    benchmark::RegisterBenchmark(("Read_from_chars" + suffix).c_str(),
                                 ReadFromChars, mix);
#ifdef HAVE_MPFR
    benchmark::RegisterBenchmark(("Read_MPFR" + suffix).c_str(), ReadMpfr, mix);
#endif
  }
  benchmark::RegisterBenchmark("Format_Real", FormatReal);
  benchmark::RegisterBenchmark("Format_snprintf", FormatSnprintf);
  benchmark::RegisterBenchmark("Format_to_chars", FormatToChars);
#ifdef HAVE_MPFR
  const struct {
    const char* name;
    const Chain* chains;
    MpfrOp op;
  } mpfr_ops[] = {{"Add", additive, mpfr_add},
                  {"Subtract", additive, mpfr_sub},
                  {"Multiply", multiplicative, mpfr_mul},
                  {"Divide", multiplicative, mpfr_div}};
  for (const auto& m : mpfr_ops) {
    for (int k = 0; k < 2; ++k) {
      const std::string base = m.name, suffix = std::string("/") + operands[k];
      const Chain* chain = &m.chains[k];
      const MpfrOp op = m.op;
      benchmark::RegisterBenchmark(
          (base + "_MPFR/latency" + suffix).c_str(),
          [chain, op](benchmark::State& s) { MpfrLatency(s, *chain, op); });
      benchmark::RegisterBenchmark(
          (base + "_MPFR/throughput" + suffix).c_str(),
          [chain, op](benchmark::State& s) { MpfrThroughput(s, *chain, op); });
    }
  }
  benchmark::RegisterBenchmark("SearchMinimum_MPFR", SearchMpfr);
  benchmark::RegisterBenchmark("Format_MPFR", FormatMpfr);
#endif
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
}
