#pragma once

#include <cstddef>

// What the page's script (library.js) gives the program.
extern "C" {

// Waits for the next key event and copies up to `capacity` of its bytes to
// `bytes`; `*ends` is set to 1 when they end the event, 0 when more of it
// follows. Returns how many bytes were copied, at least one.
int halving_wait_for_keys(unsigned char* bytes, std::size_t capacity,
                          int* ends);

// 1 when a Ctrl-C waits among the key events not yet taken.
int halving_break_typed();

// Drops every key event not yet taken.
void halving_drop_keys();

// The program waits for its final key: the page may say so.
void halving_final_key();

// Writes UTF-8 text on the page's terminal.
void halving_write(const char* text, std::size_t length);
}
