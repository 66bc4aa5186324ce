#pragma once

#include <cstdint>
#include <string_view>

// The process services that the ends of a run need, one file a platform,
// beside the platform's terminal file. The lines they write are formatted
// in common/stop.cc, the same everywhere.
namespace halving::process {

// Write as much of `text` as they can: nothing is left to report to.
void WriteStandardOutput(std::string_view text);
void WriteStandardError(std::string_view text);

// Why a write failed, from the error number that the terminal passes to
// StopWithWriteError.
std::string_view WriteErrorReason(int error_number);

// The end of a line of text.
std::string_view LineBreak();

// Where a code address lies in the program, as the run-time error line
// shows it: a segment in the high 16 bits and an offset in the low 16.
std::uint32_t PlaceInProgram(const void* code);

[[noreturn]] void Exit(int status);

}  // namespace halving::process
