// The program's operations, for counting their instructions per call
// under callgrind (bench/instructions.sh): each kind of work runs a number
// of passes over a fixed table of inputs, so that the difference between
// two pass counts holds the calls and their loop alone, without the
// start-up or the making of the table. Instructions, unlike times, are the
// same from machine to machine.
//
// Usage: instruction_counts WORK PASSES, WORK one of those in kWorks.

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/counted_work.h"
#include "common/real.h"
#include "console/number_reading.h"
#include "console/number_writing.h"
#include "search/search.h"
#include "tests/common/real_of_double.h"

namespace halving {
namespace {

constexpr std::size_t kTable = 1000;

// Keeps the compiler from dropping a result or hoisting a call out of the
// loop, at no instruction of its own where the result is in registers.
template <typename Value>
void Keep(Value value) {
  asm volatile("" : : "r"(value));
}

void Keep(const std::array<char, kScientificLength>& text) {
  asm volatile("" : : "m"(text) : "memory");
}

std::mt19937_64 random_source(2026);

double Uniform(double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random_source);
}

double RandomSign() { return random_source() % 2 ? -1 : 1; }

// Log-uniform over 10^-low to 10^high, of either sign.
double LogUniform(double low, double high) {
  return RandomSign() * std::pow(10.0, Uniform(low, high));
}

std::vector<Real> Reals(double (*make)(std::size_t)) {
  std::vector<Real> table;
  for (std::size_t i = 0; i < kTable; ++i) table.push_back(FromDouble(make(i)));
  return table;
}

// The values a search meets: points and function values from 10^-3 to 10^2.
double SearchValue(std::size_t) { return LogUniform(-3, 2); }

// The iteration counts a search reports: whole numbers up to 60.
double IterationCount(std::size_t i) { return static_cast<double>(i % 61); }

double AnyValue(std::size_t) { return LogUniform(-30, 30); }

// One operation over two tables, each result stored, as independent
// operations: throughput, not a chain. Out of line, so that the loop is
// the same for every run.
template <typename Operation>
[[gnu::noinline]] void Operate(Operation operation, int passes) {
  const std::vector<Real> x = Reals(SearchValue), y = Reals(SearchValue);
  std::vector<Real> result(kTable);
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i < kTable; ++i) {
      result[i] = operation(x[i], y[i]);
    }
    asm volatile("" : : "g"(result.data()) : "memory");
  }
}

std::string Printed(const char* format, int digits, double value) {
  char text[128];
  std::snprintf(text, sizeof text, format, digits, value);
  return text;
}

// As typed at the prompts: the canonical inputs, and 1 to 4 significant
// digits from 10^-3 to 10^3 in %g's own choice of form.
std::string ShortToken() {
  static const char* const kTyped[] = {"-2", "0", "0.001", "2", "-1", "0.5"};
  if (random_source() % 2 == 0) return kTyped[random_source() % 6];
  return Printed("%.*g", 1 + static_cast<int>(random_source() % 4),
                 LogUniform(-3, 3));
}

// 17 significant digits in E notation, exponents from -20 to 20.
std::string SeventeenDigitToken() {
  return Printed("%.*E", 16, LogUniform(-20, 20));
}

// 64 characters: 17 significant digits padded with zeros.
std::string LongToken() {
  std::string token = Printed("%.*f", 16, RandomSign() * Uniform(1, 10));
  token.resize(kMaxTokenLength, '0');
  return token;
}

// 17 significant digits with an exponent of 25 to 38, of either sign.
std::string LargeExponentToken() {
  const double exponent = Uniform(25, 38.2);
  return Printed(
      "%.*E", 16,
      RandomSign() *
          std::pow(10.0, random_source() % 2 == 0 ? exponent : -exponent));
}

void Read(std::string (*make)(), int passes) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < kTable; ++i) tokens.push_back(make());
  for (int pass = 0; pass < passes; ++pass) {
    for (const std::string& token : tokens) {
      const std::optional<Real> read = ParseReal(token);
      Keep(read.has_value());
      Keep(read ? read->image : 0);
    }
  }
}

void Write(double (*make)(std::size_t), int passes) {
  const std::vector<Real> values = Reals(make);
  for (int pass = 0; pass < passes; ++pass) {
    for (const Real value : values) Keep(FormatScientific(value));
  }
}

const Work kWorks[] = {
    {"sum", [](int n) { Operate([](Real x, Real y) { return x + y; }, n); }},
    {"difference",
     [](int n) { Operate([](Real x, Real y) { return x - y; }, n); }},
    {"product",
     [](int n) { Operate([](Real x, Real y) { return x * y; }, n); }},
    {"quotient",
     [](int n) { Operate([](Real x, Real y) { return x / y; }, n); }},
    {"comparison",
     [](int n) { Operate([](Real x, Real y) { return x < y ? x : y; }, n); }},
    {"objective",
     [](int n) { Operate([](Real x, Real) { return Objective(x); }, n); }},
    {"read_short", [](int n) { Read(ShortToken, n); }},
    {"read_17_digits", [](int n) { Read(SeventeenDigitToken, n); }},
    {"read_64_characters", [](int n) { Read(LongToken, n); }},
    {"read_exponent_25_38", [](int n) { Read(LargeExponentToken, n); }},
    {"write_search_values", [](int n) { Write(SearchValue, n); }},
    {"write_any_values", [](int n) { Write(AnyValue, n); }},
    {"write_counts", [](int n) { Write(IterationCount, n); }},
};

}  // namespace
}  // namespace halving

int main(int argc, char** argv) {
  return halving::RunCountedWork(argc, argv, halving::kWorks, halving::kTable);
}
