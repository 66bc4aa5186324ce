#pragma once

#include <array>

#include "common/real.h"

namespace halving {

inline constexpr int kScientificLength = 17;

// The fixed 17-character form: a sign position (space or "-"), one digit,
// ".", ten digits, "E", the exponent's sign and two exponent digits. The
// eleven digits come from the exact value: its first twelve significant
// digits cut off there, the twelfth alone rounding the eleventh half up.
std::array<char, kScientificLength> FormatScientific(Real x);

}  // namespace halving
