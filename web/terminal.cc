// The terminal in a browser page. The page's script (library.js) hands over
// the keys and takes the output:
//   halving_read_keys      the bytes of the page's key events (one key, or
//                          one paste), waiting for the next event or not:
//                          under Asyncify the program's stack is put aside
//                          while it waits, and the page goes on
//   halving_drop_keys      the break drops the keys typed ahead
//   halving_final_key      the final wait begins: the page says so
//
// A key event holds whole keys: what is left unfinished at its end (an
// Escape, a cut-off sequence) is settled there, so a read that may wait
// only a short while takes only events already there.

#include "console/terminal.h"

#include "console/read_ahead.h"
#include "web/page.h"

namespace halving::terminal {

const bool kCodePageKeys = false;

// Nothing stops the program in a page, so nothing is drawn again; the
// break comes only as a key.
bool Open(RedrawHook, BreakHook) { return true; }

std::ptrdiff_t Read(unsigned char* into, std::size_t room, int timeout_ms) {
  return halving_read_keys(into, room, timeout_ms < 0 ? 1 : 0);
}

bool BreakPending() { return false; }

bool DropTypeahead() {
  halving_drop_keys();
  return true;
}

void AnnounceFinalKey() { halving_final_key(); }

}  // namespace halving::terminal
