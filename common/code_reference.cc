#include "common/code_reference.h"

namespace halving {
namespace {

// Code addresses are measured from a constant of two bytes in a code
// section of its own, which the linker places among the program's
// functions: every image format keeps the code together, so its distance
// from each of them does not change with the load address. Its second byte
// is the reference, because no call can return there: what lies before it
// is this constant, never a call instruction. (The address of a function
// would not do: a call ending the function before it returns to its first
// byte, and on some processors a function's address names a descriptor in
// data.) Mach-O names a section by its segment too.
#ifdef __APPLE__
#define HALVING_CODE_REFERENCE_SECTION "__TEXT,__code_reference"
#else
#define HALVING_CODE_REFERENCE_SECTION ".text.code_reference"
#endif
[[gnu::section(HALVING_CODE_REFERENCE_SECTION),
  gnu::used]] const unsigned char kCodeReference[2] = {0, 0};

}  // namespace

std::uint32_t DistanceFromCodeReference(const void* code) {
  const auto reference = reinterpret_cast<std::uintptr_t>(&kCodeReference[1]);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code) -
                                    reference);
}

}  // namespace halving
