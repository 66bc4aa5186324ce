// The work of number reading and writing, for counting its instructions
// per call under callgrind (bench/instructions.sh): each kind of work runs
// a number of passes over a fixed table of inputs, so that the difference
// between two pass counts holds the calls and their loop alone, without
// the start-up or the making of the table. Instructions, unlike times, are
// the same from machine to machine.
//
// Usage: instruction_counts WORK PASSES, WORK one of those in kWorks.

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/counted_work.h"
#include "common/real.h"
#include "console/number_reading.h"
#include "console/number_writing.h"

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

std::vector<std::string> TokenTable(std::string (*make)()) {
  std::vector<std::string> table;
  for (std::size_t i = 0; i < kTable; ++i) table.push_back(make());
  return table;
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
                 RandomSign() * std::pow(10.0, Uniform(-3, 3)));
}

// 17 significant digits in E notation, exponents from -20 to 20.
std::string SeventeenDigitToken() {
  return Printed("%.*E", 16, RandomSign() * std::pow(10.0, Uniform(-20, 20)));
}

// 17 significant digits with an exponent of 25 to 38, of either sign.
std::string LargeExponentToken() {
  const double exponent = Uniform(25, 38.2);
  return Printed(
      "%.*E", 16,
      RandomSign() *
          std::pow(10.0, random_source() % 2 == 0 ? exponent : -exponent));
}

void Read(const std::vector<std::string>& tokens, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    for (const std::string& token : tokens) {
      // ConvertToken, which ParseReal wraps inline: GCC copies a returned
      // std::optional<Real> through the stack, instructions that belong
      // to the caller's choice of type, not to the reading. The
      // Real's own bits, whichever way it is carried: a move, where its
      // 48-bit image would cost a dozen instructions of no interest here.
      const Rounded read = ConvertToken(token);
      Keep(read.overflow);
      Keep(std::bit_cast<std::uint64_t>(read.value));
    }
  }
}

std::vector<Real> RealTable(double (*make)(std::size_t)) {
  std::vector<Real> table;
  for (std::size_t i = 0; i < kTable; ++i) table.push_back(FromDouble(make(i)));
  return table;
}

// Log-uniform over 10^-30 to 10^30, of either sign.
double LogUniform(std::size_t) {
  return RandomSign() * std::pow(10.0, Uniform(-30, 30));
}

// The iteration counts a search reports: whole numbers up to 60.
double IterationCount(std::size_t i) { return static_cast<double>(i % 61); }

void Write(const std::vector<Real>& values, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    for (const Real value : values) Keep(FormatScientific(value));
  }
}

const Work kWorks[] = {
    {"read_short", [](int passes) { Read(TokenTable(ShortToken), passes); }},
    {"read_17_digits",
     [](int passes) { Read(TokenTable(SeventeenDigitToken), passes); }},
    {"read_exponent_25_38",
     [](int passes) { Read(TokenTable(LargeExponentToken), passes); }},
    {"write_log_uniform",
     [](int passes) { Write(RealTable(LogUniform), passes); }},
    {"write_counts",
     [](int passes) { Write(RealTable(IterationCount), passes); }},
};

}  // namespace
}  // namespace halving

int main(int argc, char** argv) {
  return halving::RunCountedWork(argc, argv, halving::kWorks, halving::kTable);
}
