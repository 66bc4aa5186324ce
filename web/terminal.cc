// The terminal in a browser page. The page's script (library.js) hands over
// the keys and takes the output:
//   halving_wait_for_keys  waits for the next key event of the page's
//                          terminal: one key, or one paste. Under Asyncify
//                          the program's stack is put aside meanwhile and
//                          the page goes on.
//   halving_break_typed    whether Ctrl-C waits among the events not yet
//                          taken
//   halving_drop_keys      the break drops the keys typed ahead
//   halving_final_key      the final wait begins: the page says so
//   halving_write          output and echo, both on the page's terminal

#include "console/terminal.h"

#include <cstddef>

#include "common/stop.h"
#include "console/read_ahead.h"
#include "web/page.h"

namespace halving::terminal {
namespace {

// The bytes of the key event being decoded. A paste longer than the
// read-ahead comes in parts, and only the last part ends the event.
ReadAhead event;
bool event_ends = true;
KeyDecoder decoder;

std::ptrdiff_t ReadEvent(unsigned char* into, std::size_t room) {
  int ends = 0;
  const int count = halving_wait_for_keys(into, room, &ends);
  event_ends = ends != 0;
  return count;
}

}  // namespace

const bool kCodePageKeys = false;

// Nothing stops the program in a page, so nothing is drawn again.
bool Open(RedrawHook) { return true; }

// A key event holds whole keys: what is left unfinished at its end (an
// Escape, a cut-off sequence) is settled there, with no wait for a byte
// that a later key would bring. A byte that breaks off a sequence gives two
// keys, the second kept for the next call.
bool NextKey(Key& key) {
  static DecodedKeys decoded;
  static int next = 0;
  while (next == decoded.count) {
    next = 0;
    decoded.count = 0;
    const Bytes pending = event.Pending();
    if (pending.size > 0) {
      decoded = FeedByte(decoder, pending.data[0]);
      event.Use(1);
    } else if (event_ends && AwaitsShortWait(decoder)) {
      decoded.keys[0] = ShortWaitEnded(decoder);
      decoded.count = 1;
    } else {
      // A new key event was typed on its own: a LF that starts it is no
      // part of an Enter before it.
      if (event_ends) InputPaused(decoder);
      event.Refill(ReadEvent);
    }
  }
  key = decoded.keys[next++];
  return true;
}

// Input always comes from the page's keyboard, never as a stream.
std::size_t ReadInput(unsigned char*, std::size_t) { return 0; }

void WriteOutput(std::string_view text) {
  halving_write(text.data(), text.size());
}

void WriteEcho(std::string_view text) {
  halving_write(text.data(), text.size());
}

void AnnounceFinalKey() { halving_final_key(); }

bool BreakPending() {
  return event.Holds(kBreakKey) || halving_break_typed() != 0;
}

void Break() {
  event.Use(event.Pending().size);
  halving_drop_keys();
  WriteEcho("^C\n");
  EndProcess(kExitBreak);
}

}  // namespace halving::terminal
