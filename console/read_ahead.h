#pragma once

#include <cstddef>

namespace halving {

// The bytes read ahead and not used yet.
struct Bytes {
  const unsigned char* data;
  std::size_t size;
};

// What a read gives when nothing came before its wait ran out.
inline constexpr std::ptrdiff_t kNothingYet = -1;

// Input read ahead of its use. Filled by a read of the platform's:
// `read(into, room)` puts up to `room` bytes at `into` and gives their
// count, 0 at the end of input, or kNothingYet.
class ReadAhead {
 public:
  Bytes Pending() const { return {bytes_ + position_, length_ - position_}; }
  void Use(std::size_t count) { position_ += count; }
  bool Ended() const { return ended_; }

  // Whether `byte` is among the bytes not used yet.
  bool Holds(unsigned char byte) const {
    for (std::size_t i = position_; i < length_; ++i) {
      if (bytes_[i] == byte) return true;
    }
    return false;
  }

  // Reads again once every byte is used; false when there is still none:
  // input has ended, or nothing came in time.
  template <typename Read>
  bool Refill(Read read) {
    while (position_ == length_) {
      if (ended_) return false;
      const std::ptrdiff_t count = read(bytes_, sizeof bytes_);
      if (count == kNothingYet) return false;
      if (count <= 0) {
        ended_ = true;
        return false;
      }
      position_ = 0;
      length_ = static_cast<std::size_t>(count);
    }
    return true;
  }

  // Adds what `read` gives behind the bytes not used yet, while there is
  // room; once every byte is used, the whole buffer is room. Whether any
  // byte was added.
  template <typename Read>
  bool Append(Read read) {
    if (ended_) return false;
    if (position_ == length_) position_ = length_ = 0;
    if (length_ == sizeof bytes_) return false;
    const std::ptrdiff_t count =
        read(bytes_ + length_, sizeof bytes_ - length_);
    if (count <= 0) return false;
    length_ += static_cast<std::size_t>(count);
    return true;
  }

 private:
  unsigned char bytes_[4096];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
};

}  // namespace halving
