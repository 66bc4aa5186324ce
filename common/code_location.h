#pragma once

#include <cstdint>

namespace halving {

// The place in the program's code at `address`, as the run-time error line
// shows it (SSSS:OOOO, 16 bits each): the same on every run of one build,
// wherever the system loads the program. Each platform measures it from a
// reference of its own choosing.
std::uint32_t CodeLocation(const void* address);

}  // namespace halving
