#pragma once

#include <cstdint>
#include <string_view>

// The process services that every end of a run needs, given by each
// platform's folder. The lines they write are formatted in common/stop.cc,
// the same everywhere.
namespace halving::process {

// Where a write goes: standard output, the terminal that the keys come from
// (their echo), or standard error.
enum class Channel : std::uint8_t { kOutput, kEcho, kError };

// Writes all of `text`; gives 0, or the error number of the write that
// failed. "\n" is a line break, written as the platform writes one. Once a
// break has begun, a write that would wait for room is left undone.
int Write(Channel channel, std::string_view text);

// Why a write failed, from the error number that Write gave.
std::string_view WriteErrorReason(int error_number);

// Where a code address lies in the program, as the run-time error line
// shows it: a segment in the high 16 bits and an offset in the low 16.
std::uint32_t PlaceInProgram(const void* code);

[[noreturn]] void Exit(int status);

}  // namespace halving::process
