#pragma once

#include <cstdint>

// The DOS and BIOS calls of the program, as inline assembly. DOS and the
// BIOS return values in AX (and more), so every register a call changes is
// an output, or GCC would reuse its old value. The code is 32-bit code in
// 16-bit mode with CS = DS = ES = SS: a near pointer is an offset in the
// program's segment, and any call that changes ES or DS puts it back.
namespace halving::dos {

struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  bool carry = false;  // DOS's error flag; AX holds the error code then
};

inline std::uint16_t Offset(const void* pointer) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

inline Registers Int21(Registers r) {
  asm volatile("int $0x21"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx),
                 "=@ccc"(r.carry)
               :
               : "memory");
  return r;
}

// An interrupt vector: segment and offset.
struct Vector {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// INT 21h AH=35h: the vector comes back in ES:BX.
inline Vector GetVector(std::uint8_t number) {
  std::uint16_t ax = static_cast<std::uint16_t>(0x3500 | number);
  Vector vector;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %%dx\n\t"
      "popw %%es"
      : "+a"(ax), "=b"(vector.offset), "=d"(vector.segment)
      :
      : "memory");
  return vector;
}

// INT 21h AH=25h: the vector goes in DS:DX.
inline void SetVector(std::uint8_t number, Vector vector) {
  std::uint16_t ax = static_cast<std::uint16_t>(0x2500 | number);
  asm volatile(
      "pushw %%ds\n\t"
      "movw %%bx, %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(ax)
      : "b"(vector.segment), "d"(vector.offset)
      : "memory");
}

// The program's own segment, for vectors into it.
inline std::uint16_t CodeSegment() {
  std::uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

// INT 10h. Some BIOSes lose BP while they scroll, so it is kept aside.
inline Registers Int10(Registers r) {
  asm volatile(
      "pushl %%ebp\n\t"
      "int $0x10\n\t"
      "popl %%ebp"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
      :
      : "memory", "esi", "edi");
  return r;
}

// INT 16h AH=11h: whether a key waits, without taking it.
inline bool KeyWaiting() {
  std::uint16_t ax = 0x1100;
  bool none;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "memory");
  return !none;
}

// INT 16h AH=10h: the next key's word (scan code and ASCII), waiting for it.
inline std::uint16_t ReadKeyWord() {
  std::uint16_t ax = 0x1000;
  asm volatile("int $0x16" : "+a"(ax) : : "memory");
  return ax;
}

// A word of the BIOS data area (segment 40h).
inline std::uint16_t BiosDataWord(std::uint16_t offset) {
  std::uint16_t value;
  asm volatile(
      "pushw %%es\n\t"
      "movw $0x40, %0\n\t"
      "movw %0, %%es\n\t"
      "movw %%es:(%%bx), %0\n\t"
      "popw %%es"
      : "=&a"(value)
      : "b"(offset)
      : "memory");
  return value;
}

}  // namespace halving::dos
