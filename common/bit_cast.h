#pragma once

#include <bit>

namespace halving {

// The bits of one value read as another type of the same size. libc++
// before version 14 (emscripten's, for the web build) has no std::bit_cast;
// the compiler's builtin that it is made of stands in for it there.
template <typename To, typename From>
[[gnu::always_inline]] constexpr To BitCast(const From& from) {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace halving
