#pragma once

#include <cstdint>

namespace halving {

// How far a code address lies from a fixed point among the program's
// functions: the same on every run of one build, wherever the system loads
// the program. The process services of such systems give it as the place
// in the program.
std::uint32_t DistanceFromCodeReference(const void* code);

}  // namespace halving
