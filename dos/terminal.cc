// The console on DOS, through DOS and the BIOS:
//   INT 10h AH=0Fh, AH=00h   the video mode; a graphics mode is replaced by
//                            80x25 colour text, a text mode left as it is
//   INT 16h AH=10h, AH=11h   keys through the BIOS, enhanced keyboard
//   BIOS data 40h:1Ah..82h   the keyboard buffer, for a break typed ahead
//   INT 21h AX=4400h/4401h   whether input and output are the console; the
//                            console in raw mode for the run, so that DOS
//                            does not watch for Ctrl-C, Ctrl-S and Ctrl-P
//                            while it writes
//   INT 21h AH=3Fh           redirected input as a stream
//   INT 21h AH=35h, AH=25h   the vectors of Ctrl-Break (1Bh, the BIOS's
//                            hook), of DOS's Ctrl-C (23h) and of its
//                            critical errors (24h), taken for the run
// Every vector and device setting changed is put back on every way out:
// a vector left pointing into an ended program crashes the machine later.
//
// A key from the BIOS becomes the bytes a terminal sends for the same key
// (KeyBytes). A key is whole when the BIOS gives it: nothing that comes
// later can finish it, so a read that may wait only a short while gives
// nothing at once, and a key typed ahead stays in the BIOS's buffer, where
// the look for the break finds it.

#include "console/terminal.h"

#include <cstdint>

#include "common/stop.h"
#include "console/read_ahead.h"
#include "dos/bios_keys.h"
#include "dos/calls.h"
#include "dos/process_errors.h"

// The interrupt handlers of dos/start.S, and the flag that they set.
extern "C" {
volatile std::uint8_t break_flag = 0;
void BreakHandler();
void CriticalErrorHandler();
}

namespace halving::terminal {
namespace {

constexpr std::uint8_t kBreakVector = 0x1B;
constexpr std::uint8_t kControlCVector = 0x23;
constexpr std::uint8_t kCriticalErrorVector = 0x24;
constexpr std::uint8_t kEndOfFile = 0x1A;  // Ctrl-Z ends a text file

constexpr std::uint16_t kIsDevice = 0x80;
constexpr std::uint16_t kConsoleInput = 0x01;
constexpr std::uint16_t kConsoleOutput = 0x02;
constexpr std::uint16_t kRaw = 0x20;

bool from_keyboard = false;
BreakHook break_hook = nullptr;
bool output_raw_set = false;
std::uint16_t found_output_info = 0;
dos::Vector found_break;
dos::Vector found_control_c;
dos::Vector found_critical_error;
bool vectors_taken = false;

bool at_end_of_file = false;  // of redirected input

dos::Vector Own(void (*handler)()) {
  return {dos::CodeSegment(), dos::Offset(reinterpret_cast<void*>(handler))};
}

void Restore() {
  if (vectors_taken) {
    vectors_taken = false;
    dos::SetVector(kBreakVector, found_break);
    dos::SetVector(kControlCVector, found_control_c);
    dos::SetVector(kCriticalErrorVector, found_critical_error);
  }
  if (output_raw_set) {
    output_raw_set = false;
    dos::Int21({.ax = 0x4401,
                .bx = 1,
                .dx = static_cast<std::uint16_t>(found_output_info & 0xFF)});
  }
}

void TakeVectors() {
  found_break = dos::GetVector(kBreakVector);
  found_control_c = dos::GetVector(kControlCVector);
  found_critical_error = dos::GetVector(kCriticalErrorVector);
  vectors_taken = true;
  dos::SetVector(kBreakVector, Own(BreakHandler));
  dos::SetVector(kControlCVector, Own(BreakHandler));
  dos::SetVector(kCriticalErrorVector, Own(CriticalErrorHandler));
}

// The device information word of a handle, 0 for a file or on error.
std::uint16_t DeviceInfo(std::uint16_t handle) {
  const dos::Registers r = dos::Int21({.ax = 0x4400, .bx = handle});
  return r.carry || (r.dx & kIsDevice) == 0 ? 0 : r.dx;
}

void PrepareScreen() {
  const dos::Registers mode = dos::Int10({.ax = 0x0F00});
  // Bit 7 only tells that the screen was not cleared when the mode was set.
  const auto number = static_cast<std::uint8_t>(mode.ax & 0x7F);
  const bool text = number <= 3 || number == 7;
  if (!text) {
    dos::Int10({.ax = 0x0003});
    dos::video_page = 0;
  } else {
    dos::video_page = static_cast<std::uint8_t>(mode.bx >> 8);
  }
}

// The Ctrl-C key among the keys typed ahead, in the BIOS's ring buffer.
// Its bounds are those the BIOS data gives, or the buffer's first place
// where they make no sense; the walk takes one lap at most.
bool BreakKeyWaiting() {
  std::uint16_t start = dos::BiosDataWord(0x80);
  std::uint16_t end = dos::BiosDataWord(0x82);
  if (start >= end || end - start > 0x100 || (end - start) % 2 != 0) {
    start = 0x1E;
    end = 0x3E;
  }
  const std::uint16_t tail = dos::BiosDataWord(0x1C);
  std::uint16_t at = dos::BiosDataWord(0x1A);
  for (int count = (end - start) / 2; count > 0 && at != tail; --count) {
    if (at < start || at >= end) return false;
    if ((dos::BiosDataWord(at) & 0xFF) == kBreakKey) return true;
    at = static_cast<std::uint16_t>(at + 2);
    if (at == end) at = start;
  }
  return false;
}

void CheckBreak() {
  if (break_flag != 0) break_hook();
}

}  // namespace

const bool kCodePageKeys = true;

// DOS has no stop and go on: nothing is drawn again.
bool Open(RedrawHook, BreakHook on_break) {
  break_hook = on_break;
  PrepareScreen();
  SetCloseHook(Restore);
  TakeVectors();
  const std::uint16_t input_info = DeviceInfo(0);
  from_keyboard = (input_info & kConsoleInput) != 0;
  // Input from NUL has ended, as DOS's NUL reads nothing. DOSBox 0.74's
  // NUL gives zero bytes without end, which would be skipped as blanks for
  // ever.
  constexpr std::uint16_t kNulDevice = 0x04;
  at_end_of_file = (input_info & kNulDevice) != 0;
  found_output_info = DeviceInfo(1);
  if ((found_output_info & kConsoleOutput) != 0) {
    output_raw_set = true;
    dos::Int21(
        {.ax = 0x4401,
         .bx = 1,
         .dx = static_cast<std::uint16_t>((found_output_info & 0xFF) | kRaw)});
  }
  return from_keyboard;
}

// Redirected input ends at the end of the file or at its first Ctrl-Z.
std::ptrdiff_t Read(unsigned char* into, std::size_t room, int timeout_ms) {
  CheckBreak();
  if (from_keyboard) {
    if (timeout_ms >= 0) return kNothingYet;
    const std::uint16_t word = dos::ReadKeyWord();
    // Ctrl-Break leaves a word 0000 in the buffer after its hook has run.
    CheckBreak();
    return KeyBytes(dos::KeyFromBiosWord(word), into);
  }
  if (at_end_of_file) return 0;
  const dos::Registers r = dos::Int21({.ax = 0x3F00,
                                       .bx = 0,
                                       .cx = static_cast<std::uint16_t>(room),
                                       .dx = dos::Offset(into)});
  if (r.carry || r.ax == 0) return 0;
  for (std::uint16_t i = 0; i < r.ax; ++i) {
    if (into[i] == kEndOfFile) {
      at_end_of_file = true;
      return i;
    }
  }
  return r.ax;
}

void AnnounceFinalKey() {}

bool BreakPending() {
  return break_flag != 0 || (from_keyboard && BreakKeyWaiting());
}

bool DropTypeahead() {
  while (dos::KeyWaiting()) dos::ReadKeyWord();
  return true;
}

}  // namespace halving::terminal
