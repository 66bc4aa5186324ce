// Arbitrary bytes as an input line: the token found in it is read, and the
// result checked against MPFR's correctly rounded value of the same number
// where MPFR is there.
// The first eight bytes, taken as a Real, also go through the 17-character
// form and back, which must land within half a unit of the eleventh digit.

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/number_reading.h"
#include "console/number_writing.h"
#include "fuzz/check.h"

#ifdef HAVE_MPFR
#include "tests/common/oracle.h"
#endif

namespace halving {
namespace {

#ifdef HAVE_MPFR
// The token in MPFR's syntax, from the lexer's spans: the digits on both
// sides of the point, then the decimal exponent less the fraction's
// places. Only valid tokens get here.
std::string OracleText(const NumberSpans& number) {
  std::string text = number.negative ? "-0" : "0";
  text.append(number.whole, number.whole_end);
  text.append(number.fraction, number.fraction_end);
  text += 'e';
  text +=
      std::to_string(number.exponent - (number.fraction_end - number.fraction));
  return text;
}
#endif

// The token's form, checked by hand: a grammar of its own, apart from the
// lexer, so that the two must agree on what is malformed.
bool WellFormed(std::string_view t) {
  std::size_t i = 0;
  const auto digits = [&](bool hex) {
    const std::size_t start = i;
    while (i < t.size() &&
           (std::isdigit(static_cast<unsigned char>(t[i])) ||
            (hex && std::isxdigit(static_cast<unsigned char>(t[i]))))) {
      ++i;
    }
    return i - start;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t whole = digits(false);
  bool point = false;
  if (i < t.size() && t[i] == '.') {
    point = true;
    ++i;
    digits(false);
  }
  if (whole == 0 && !point) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool hex = false;
    if (i < t.size() && t[i] == '$') {
      hex = true;
      ++i;
    }
    if (digits(hex) == 0) return false;
  }
  return i == t.size();
}

}  // namespace
}  // namespace halving

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace halving;
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::string_view token = FindToken(line);
  Check(token.size() <= kMaxTokenLength, "token length");
  NumberSpans number;
  const bool lexed = SplitNumber(token, number);
  Check(lexed == WellFormed(token), "well-formed tokens lex");
  Check(lexed || !ParseReal(token).has_value(),
        "ParseReal refuses what does not lex");
  if (lexed) {
    const Rounded exact = ConvertDecimalExact(number);
    const std::optional<Real> read = ParseReal(token);
    Check(read.has_value() != exact.overflow, "too large is malformed");
    Check(!read || *read == exact.value,
          "the fast reading agrees with the exact one");
#ifdef HAVE_MPFR
    static Oracle oracle;
    const Rounded expected = oracle.Read(OracleText(number));
    Check(exact.overflow == expected.overflow, "overflow as the oracle");
    Check(exact.overflow || exact.value == expected.value,
          "value as the oracle");
#endif
  }

  if (size >= 8) {
    std::uint64_t bits;
    std::memcpy(&bits, data, 8);
    const Real x = FromPackedBits(bits & ((std::uint64_t{1} << 48) - 1));
    const auto text = FormatScientific(x);
    Check(text == FormatScientificExact(x),
          "the fast writing agrees with the exact one");
    const std::optional<Real> back =
        ParseReal(FindToken({text.data(), text.size()}));
    Check(back.has_value(), "the written form reads back");
    const double value = ToDouble(x), read = ToDouble(*back);
    // Half a unit of the eleventh digit, and the rounding of the reading.
    const int exponent =
        (text[14] == '-' ? -1 : 1) * ((text[15] - '0') * 10 + (text[16] - '0'));
    const double half_unit = 0.5 * std::pow(10.0, exponent - 10);
    Check(std::fabs(read - value) <=
              half_unit * (1 + 1e-9) + std::fabs(value) * 1e-12,
          "read back within half a unit");
  }
  return 0;
}
