// The process services on DOS:
//   INT 21h AH=40h  output and standard error (handles 1 and 2), each line
//                   break as CR LF
//   INT 10h AH=0Eh  the echo of typed keys, on the screen at the cursor,
//                   also when standard output is a file
//   INT 21h AH=4Ch  the end, with the exit status
// A .COM is one segment that starts at the program's first byte, so a code
// address is its own offset, in segment 0000 of the program.

#include "common/process.h"

#include "dos/calls.h"
#include "dos/process_errors.h"

namespace halving {

std::uint8_t dos::video_page = 0;

namespace process {
namespace {

int WriteHandle(std::uint16_t handle, std::string_view text) {
  while (!text.empty()) {
    const dos::Registers r =
        dos::Int21({.ax = 0x4000,
                    .bx = handle,
                    .cx = static_cast<std::uint16_t>(text.size()),
                    .dx = dos::Offset(text.data())});
    if (r.carry) return r.ax;
    if (r.ax < text.size()) return dos::kDiskFull;
    text.remove_prefix(r.ax);
  }
  return 0;
}

void Echo(char c) {
  dos::Int10(
      {.ax = static_cast<std::uint16_t>(0x0E00 | static_cast<std::uint8_t>(c)),
       .bx = static_cast<std::uint16_t>(dos::video_page << 8)});
}

}  // namespace

// A LF that no CR comes before becomes CR LF; the text goes out in pieces
// between them.
int Write(Channel channel, std::string_view text) {
  if (channel == Channel::kEcho) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) Echo('\r');
      Echo(text[i]);
    }
    return 0;
  }
  const std::uint16_t handle = channel == Channel::kOutput ? 1 : 2;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return WriteHandle(handle, text);
    const bool paired = end > 0 && text[end - 1] == '\r';
    if (const int error =
            WriteHandle(handle, {text.data(), paired ? end + 1 : end})) {
      return error;
    }
    if (!paired) {
      if (const int error = WriteHandle(handle, "\r\n")) return error;
    }
    text.remove_prefix(end + 1);
  }
  return 0;
}

std::string_view WriteErrorReason(int error_number) {
  switch (error_number) {
    case dos::kDiskFull:
      return "disk full";
    case 5:
      return "access denied";
    case 6:
      return "invalid handle";
    default:
      return "input/output error";
  }
}

std::uint32_t PlaceInProgram(const void* code) { return dos::Offset(code); }

void Exit(int status) {
  dos::Int21({.ax = static_cast<std::uint16_t>(0x4C00 | (status & 0xFF))});
  __builtin_unreachable();
}

}  // namespace process
}  // namespace halving
