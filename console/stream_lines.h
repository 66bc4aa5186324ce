#pragma once

#include <cstddef>

#include "console/console.h"

namespace halving {

// Lines from a pipe or a file, where nobody types and no line limit
// applies: of each line only its number token is kept (the first run of
// characters above code 32, its first 64 characters), so lines of any
// length take no more memory. CR alone, LF alone and CR LF each end a
// line.
struct StreamLine {
  InputLine token;
  bool in_token = false;
  bool token_ended = false;
  bool any = false;           // a byte of this line was seen
  bool after_return = false;  // a LF right after CR ends no second line
};

// Takes bytes from `data` up to and including the first line end; returns
// how many it took and sets `line_ended` when a line end was among them.
// `line` carries over from call to call until its line has ended.
std::size_t ScanStreamLine(StreamLine& line, const unsigned char* data,
                           std::size_t size, bool& line_ended);

// Starts the next line; the CR LF pairing carries over.
void StartStreamLine(StreamLine& line);

}  // namespace halving
