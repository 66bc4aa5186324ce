// The helpers that GCC calls for 64-bit division and bit counts on a 386.
// libgcc has them only as 32-bit code, which hangs in 16-bit mode; these
// are the same functions compiled at -m16.

#include <cstdint>

#include "dos/long_division.h"

using halving::dos::DivideSigned;
using halving::dos::DivideUnsigned;

extern "C" {

std::uint64_t __udivdi3(std::uint64_t n, std::uint64_t d) {
  return DivideUnsigned(n, d).quotient;
}
std::uint64_t __umoddi3(std::uint64_t n, std::uint64_t d) {
  return DivideUnsigned(n, d).remainder;
}
std::uint64_t __udivmoddi4(std::uint64_t n, std::uint64_t d,
                           std::uint64_t* remainder) {
  const auto q = DivideUnsigned(n, d);
  if (remainder != nullptr) *remainder = q.remainder;
  return q.quotient;
}
std::int64_t __divdi3(std::int64_t n, std::int64_t d) {
  return DivideSigned(n, d).quotient;
}
std::int64_t __moddi3(std::int64_t n, std::int64_t d) {
  return DivideSigned(n, d).remainder;
}
std::int64_t __divmoddi4(std::int64_t n, std::int64_t d,
                         std::int64_t* remainder) {
  const auto q = DivideSigned(n, d);
  if (remainder != nullptr) *remainder = q.remainder;
  return q.quotient;
}
int __clzdi2(std::uint64_t value) { return halving::dos::LeadingZeros(value); }
int __ctzdi2(std::uint64_t value) { return halving::dos::TrailingZeros(value); }
int __popcountdi2(std::uint64_t value) { return halving::dos::OneBits(value); }
int __popcountsi2(std::uint32_t value) { return halving::dos::OneBits(value); }

}  // extern "C"
