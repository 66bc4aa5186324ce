// The process services on DOS:
//   INT 21h AH=40h  the lines that end a run, on handles 1 and 2
//   INT 21h AH=4Ch  the end, with the exit status
// A .COM is one segment that starts at the program's first byte, so a code
// address is its own offset, in segment 0000 of the program.

#include "common/process.h"

#include "dos/calls.h"
#include "dos/process_errors.h"

namespace halving::process {
namespace {

void WriteAll(std::uint16_t handle, std::string_view text) {
  while (!text.empty()) {
    const dos::Registers r =
        dos::Int21({.ax = 0x4000,
                    .bx = handle,
                    .cx = static_cast<std::uint16_t>(text.size()),
                    .dx = dos::Offset(text.data())});
    if (r.carry || r.ax == 0) return;  // nowhere left to report to
    text.remove_prefix(r.ax);
  }
}

}  // namespace

void WriteStandardOutput(std::string_view text) { WriteAll(1, text); }

void WriteStandardError(std::string_view text) { WriteAll(2, text); }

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

std::string_view LineBreak() { return "\r\n"; }

std::uint32_t PlaceInProgram(const void* code) { return dos::Offset(code); }

void Exit(int status) {
  dos::Int21({.ax = static_cast<std::uint16_t>(0x4C00 | (status & 0xFF))});
  __builtin_unreachable();
}

}  // namespace halving::process
