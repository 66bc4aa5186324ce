/*
 * Checks the two steps from a typed line to a Real. FindToken picks the first run of non-blanks
 * and cuts it at 64 characters; ParseReal then has to accept the whole token or return no value. A
 * number too small for a Real reads as 0, while one too large is refused like a malformed one.
 */
#include "console/number_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace halving {
namespace {

// Powers of two are exact in a double, so the largest Real, 2^127 - 2^87 with its 40 one bits, can
// be written without rounding.
double P(int power) { return std::ldexp(1.0, power); }

TEST(FindTokenTest, TakesTheFirstRunOfNonBlanks) {
  const struct {
    std::string line, token;
  } cases[] = {
      {"-2", "-2"},        {"  -2   junk", "-2"},
      {"\t\r 7\x01", "7"}, {"", ""},
      {"   \t ", ""},      {std::string(70, '1'), std::string(64, '1')},
  };
  for (const auto& c : cases) EXPECT_EQ(FindToken(c.line), c.token) << c.line;
}

TEST(ParseRealTest, AcceptedForms) {
  const struct {
    const char* token;
    double value;
  } cases[] = {
      {"-2", -2},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"-.25", -0.25},
      {"2e2", 200},
      {"2E+2", 200},
      {"25e-1", 2.5},
      {"1E$A", 1e10},
      {"1e-$a", 1e-10},
      {"1E$0000000000000000000000000000000000000000000000000000000000A", 1e10},
      {"1E000000000000000000000000000000000000000000000000000000000002", 100},
      {"0", 0},
      {"-0", 0},
      {".", 0},
      {"0E99999", 0},
      {"0E$FFFFFFFFFFFFFFFFFFFF", 0},
      {"1E-99999", 0},
      {"1E-4294967306", 0},  // exponents far beyond any int stay what they say
      {"1E-$FFFFFFFFFFFFFFFF", 0},
      {"1E-45", 0},
      {"00000000000000000000000000000000000000000000000000000000000000012", 12},
      {"0.0000000000000000000000000000000000000000000000000000000015E57", 1.5},
      // The largest Real, and the last decimal below the midpoint above it.
      {"1.701411834603144892267766311815217152E38", P(126) * (2 - P(-39))},
      {"170141183460391860479231967448702910463", P(126) * (2 - P(-39))},
      // Within half a unit of the smallest Real, and below it.
      {"2.938735877055718769921841343055614194546664E-39", P(-128)},
      {"2.9387358770E-39", 0},
  };
  for (const auto& c : cases) {
    // The value is read only after the assertion below has shown that there is one.
    const std::optional<Real> value = ParseReal(c.token);
    ASSERT_TRUE(value.has_value()) << c.token;
    EXPECT_EQ(*value, FromDouble(c.value)) << c.token;
  }
}

// Some of these are well formed but out of range. The long number ending in 464 is half-way
// between the largest Real and 2^127 and would round up. 1E4294967306 has the exponent 2^32 + 10,
// which would pass as 10 if it wrapped at 32 bits.
TEST(ParseRealTest, MalformedForms) {
  const char* cases[] = {
      "1,5",
      "1.5x",
      "1E",
      "-",
      "+",
      "",
      "E5",
      "e",
      "1E+",
      "1E-",
      "1E$",
      "1E$G",
      "1E$-1",
      "$A",
      "1e5.5",
      "--1",
      "+-1",
      "1.2.3",
      "0x10",
      "1 ",
      "1E39",
      "-1E39",
      "170141183460391860479231967448702910464",
      "9E$FFFF",
      "1E4294967306",
      "1E$10000000A",
      "1E1E1",
      "١",
  };
  for (const char* token : cases) {
    EXPECT_FALSE(ParseReal(token).has_value()) << token;
  }
}

}  // namespace
}  // namespace halving
