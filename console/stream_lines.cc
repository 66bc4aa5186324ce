#include "console/stream_lines.h"

#include "console/number_reading.h"

namespace halving {

void StartStreamLine(StreamLine& line) {
  const bool after_return = line.after_return;
  line = StreamLine{};
  line.after_return = after_return;
}

std::size_t ScanStreamLine(StreamLine& line, const unsigned char* data,
                           std::size_t size, bool& line_ended) {
  line_ended = false;
  std::size_t i = 0;
  if (i < size && line.after_return && data[i] == '\n') ++i;
  line.after_return = false;
  for (; i < size; ++i) {
    const unsigned char c = data[i];
    line.any = true;
    if (c == '\n' || c == '\r') {
      line.after_return = c == '\r';
      line_ended = true;
      return i + 1;
    }
    if (line.token_ended) continue;
    if (c <= ' ') {
      line.token_ended = line.in_token;
    } else {
      line.in_token = true;
      if (line.token.length < kMaxTokenLength) {
        line.token.text[line.token.length++] = static_cast<char>(c);
      }
    }
  }
  return i;
}

}  // namespace halving
