#pragma once

#include <cstdint>

namespace halving::dos {

// The error number of a short write: DOS reports a full disk as fewer
// bytes written, without an error code. DOS's own codes all lie below it.
inline constexpr int kDiskFull = 0x100;

// The video page that the echo of typed keys is written on, found when the
// console opens.
extern std::uint8_t video_page;

}  // namespace halving::dos
