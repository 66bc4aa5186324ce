#include "console/stream_lines.h"

#include <cstring>

#include "console/number_reading.h"

namespace halving {

void StartStreamLine(StreamLine& line) {
  const bool after_return = line.after_return;
  line = StreamLine{};
  line.after_return = after_return;
}

namespace {

// The first CR or LF in [data, data + size), or nullptr.
const unsigned char* FindLineEnd(const unsigned char* data, std::size_t size) {
  const auto* feed =
      static_cast<const unsigned char*>(std::memchr(data, '\n', size));
  const std::size_t before =
      feed != nullptr ? static_cast<std::size_t>(feed - data) : size;
  const auto* ret =
      static_cast<const unsigned char*>(std::memchr(data, '\r', before));
  return ret != nullptr ? ret : feed;
}

}  // namespace

std::size_t ScanStreamLine(StreamLine& line, const unsigned char* data,
                           std::size_t size, bool& line_ended) {
  line_ended = false;
  std::size_t i = 0;
  if (i < size && line.after_return && data[i] == '\n') ++i;
  line.after_return = false;
  if (i < size) line.any = true;
  while (i < size) {
    if (line.token_ended) {  // only the line end matters now
      const unsigned char* end = FindLineEnd(data + i, size - i);
      if (end == nullptr) return size;
      i = static_cast<std::size_t>(end - data);
    }
    const unsigned char c = data[i];
    if (c == '\n' || c == '\r') {
      line.after_return = c == '\r';
      line_ended = true;
      return i + 1;
    }
    if (c <= ' ') {
      line.token_ended = line.in_token;
      ++i;
      continue;
    }
    // A run of the token: its first 64 characters are kept.
    std::size_t run = i;
    while (run < size && data[run] > ' ') ++run;
    const std::size_t room =
        static_cast<std::size_t>(kMaxTokenLength - line.token.length);
    const std::size_t kept = run - i < room ? run - i : room;
    std::memcpy(line.token.text + line.token.length, data + i, kept);
    line.token.length += static_cast<int>(kept);
    line.in_token = true;
    i = run;
  }
  return i;
}

}  // namespace halving
