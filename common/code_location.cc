// Code locations on systems with one flat address space (Linux, Windows):
// the distance from a reference point in the program's own code, modulo
// 2^32. No system calls.

#include "common/code_location.h"

namespace halving {
namespace {

// The reference: a constant of two bytes in a code section of its own,
// which the linker places among the program's functions, so that its
// distance from each of them is fixed once the program is linked. Its
// second byte is the reference, because no call can return there: what
// lies before it is this constant, never a call instruction. (The address of
// a function would not do: a call ending the function before it returns to
// its first byte, and on some processors a function's address names a
// descriptor in data.)
[[gnu::section(".text.code_reference"),
  gnu::used]] const unsigned char kCodeReference[2] = {0, 0};

}  // namespace

std::uint32_t CodeLocation(const void* address) {
  const auto reference = reinterpret_cast<std::uintptr_t>(&kCodeReference[1]);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reference);
}

}  // namespace halving
