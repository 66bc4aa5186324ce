#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"

namespace halving {

// Where the number token of a line is, for keyboard lines and stream
// lines alike: the first run of characters above code 32, its first 64
// characters kept. Fed the characters of a line in order, in as many
// pieces as they come; gives how many it took before a line end (CR or
// LF), all of them where there is none.
struct TokenScan {
  InputLine token;
  bool ended = false;  // the run is over: the rest of the line is dropped
};

std::size_t TakeCharacters(TokenScan& scan, const char* text, std::size_t size);

// The token of a whole line.
InputLine FindToken(std::string_view line);

// Lines from a pipe or a file, where nobody types and no line limit
// applies: of each line only its token is kept, so lines of any length
// take no more memory. CR alone, LF alone and CR LF each end a line.
struct StreamLine {
  TokenScan scan;
  bool any = false;           // a byte of this line was seen
  bool after_return = false;  // the line before ended in CR
};

// Whether `byte`, the next of the stream, is the LF of a CR LF, which
// belongs to the line that the CR ended. Called once for the byte after
// each line end.
bool PairedWithReturn(StreamLine& line, unsigned char byte);

// Takes bytes from `data` up to and including the first line end; returns
// how many it took and sets `line_ended` when a line end was among them.
// `line` carries over from call to call until its line has ended.
std::size_t ScanStreamLine(StreamLine& line, const unsigned char* data,
                           std::size_t size, bool& line_ended);

// Starts the next line; the CR LF pairing carries over.
void StartStreamLine(StreamLine& line);

}  // namespace halving
