#pragma once

#include <cstdint>

// 64-bit division out of 32-bit operations and shifts, for the DOS build,
// where the compiler's own helpers would be 32-bit code. Pure, so that the
// unit tests check it natively against the compiler's division.
namespace halving::dos {

struct UnsignedQuotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

struct SignedQuotient {
  std::int64_t quotient;
  std::int64_t remainder;
};

// `divisor` must not be 0. Signed quotients round toward zero and the
// remainder takes the dividend's sign, as C++'s / and % do.
UnsignedQuotient DivideUnsigned(std::uint64_t dividend, std::uint64_t divisor);
SignedQuotient DivideSigned(std::int64_t dividend, std::int64_t divisor);

// The bit counts that the compiler leaves to helpers on a 386; the
// counts of leading and trailing zeros are for nonzero values only.
int LeadingZeros(std::uint64_t value);
int TrailingZeros(std::uint64_t value);
int OneBits(std::uint64_t value);

}  // namespace halving::dos
