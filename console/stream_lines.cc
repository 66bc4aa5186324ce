#include "console/stream_lines.h"

#include "console/number_reading.h"

namespace halving {

void TakeCharacter(TokenScan& scan, unsigned char c) {
  if (c <= ' ') {
    scan.ended = scan.token.length > 0;
  } else if (!scan.ended && scan.token.length < kMaxTokenLength) {
    scan.token.text[scan.token.length++] = static_cast<char>(c);
  }
}

InputLine FindToken(std::string_view line) {
  TokenScan scan;
  for (const char c : line) TakeCharacter(scan, static_cast<unsigned char>(c));
  return scan.token;
}

bool PairedWithReturn(StreamLine& line, unsigned char byte) {
  const bool paired = line.after_return && byte == '\n';
  line.after_return = false;
  return paired;
}

void StartStreamLine(StreamLine& line) {
  const bool after_return = line.after_return;
  line = StreamLine{};
  line.after_return = after_return;
}

std::size_t ScanStreamLine(StreamLine& line, const unsigned char* data,
                           std::size_t size, bool& line_ended) {
  line_ended = false;
  std::size_t i = 0;
  if (size > 0 && PairedWithReturn(line, data[0])) ++i;
  if (i < size) line.any = true;
  for (; i < size; ++i) {
    const unsigned char c = data[i];
    if (c == '\n' || c == '\r') {
      line.after_return = c == '\r';
      line_ended = true;
      return i + 1;
    }
    TakeCharacter(line.scan, c);
  }
  return size;
}

}  // namespace halving
