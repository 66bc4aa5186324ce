#pragma once

namespace halving::dos {

// The error number of a short write: DOS reports a full disk as fewer
// bytes written, without an error code. DOS's own codes are all above 0.
inline constexpr int kDiskFull = 0;

}  // namespace halving::dos
