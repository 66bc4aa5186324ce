#pragma once

#include <cstddef>

// What the page's script (library.js) gives the program.
extern "C" {

// Copies up to `capacity` bytes of the key events not yet taken to
// `bytes`, and gives their count. With `wait` set and none there, waits for
// the next event; without, gives -1 (kNothingYet).
int halving_read_keys(unsigned char* bytes, std::size_t capacity, int wait);

// Drops every key event not yet taken.
void halving_drop_keys();

// The program waits for its final key: the page may say so.
void halving_final_key();

// Writes UTF-8 text on the page's terminal.
void halving_write(const char* text, std::size_t length);
}
