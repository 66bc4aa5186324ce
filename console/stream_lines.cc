/*
 * Cuts input down to each line's number token, in memory that does not grow with the line.
 * ScanStreamLine hands every piece to TakeCharacters, which resumes from the counts in the scan;
 * StartStreamLine has to run between lines. A CR ends its line at once, and an LF after it is
 * dropped by the next call.
 */
#include "console/stream_lines.h"

#include <cstring>

#include "console/number_reading.h"

namespace halving {

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
// Unsigned, so that bytes from 80h up are not blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::size_t TakeCharacters(TokenScan& scan, const char* text,
                           std::size_t size) {
  std::size_t i = 0;
  for (;;) {
    const std::size_t blanks = i;
    while (i < size && IsBlank(text[i]) && !IsLineEnd(text[i])) ++i;
    // Leading blanks end nothing, and a run split between pieces joins up: "12" then "3" gives
    // 123.
    if (i != blanks && scan.token.length > 0) scan.ended = true;
    if (i == size || IsLineEnd(text[i])) return i;
    const std::size_t run = i;
    while (i < size && !IsBlank(text[i])) ++i;
    if (scan.ended) continue;  // only the line end matters now
    const auto room =
        static_cast<std::size_t>(kMaxTokenLength - scan.token.length);
    // With 60 characters kept, a run of 10 adds 4; the rest is passed over.
    const std::size_t kept = i - run < room ? i - run : room;
    std::memcpy(scan.token.text + scan.token.length, text + run, kept);
    scan.token.length += static_cast<int>(kept);
  }
}

InputLine FindToken(std::string_view line) {
  TokenScan scan;
  TakeCharacters(scan, line.data(), line.size());
  return scan.token;
}

bool PairedWithReturn(StreamLine& line, unsigned char byte) {
  const bool paired = line.after_return && byte == '\n';
  // Cleared for any byte, so in CR LF LF the second LF ends an empty line.
  line.after_return = false;
  return paired;
}

void StartStreamLine(StreamLine& line) {
  // Nothing reads a token's characters past its length, so only the counts
  // start again.
  line.scan.token.length = 0;
  line.scan.ended = false;
  line.any = false;
}

std::size_t ScanStreamLine(StreamLine& line, const unsigned char* data,
                           std::size_t size, bool& line_ended) {
  line_ended = false;
  std::size_t i = 0;
  if (size > 0 && PairedWithReturn(line, data[0])) ++i;
  // A paired LF alone does not count as a byte of the new line.
  if (i < size) line.any = true;
  const std::size_t end =
      i + TakeCharacters(line.scan, reinterpret_cast<const char*>(data + i),
                         size - i);
  if (end == size) return size;
  line.after_return = data[end] == '\r';
  line_ended = true;
  return end + 1;
}

}  // namespace halving
