"""A program linked statically: its ELF file names no loader (PT_INTERP)
and no shared library, so it starts without the dynamic linker. With
"musl", also that musl's start files made it, not glibc's, which leave a
GNU ABI tag note. Arguments: the program, and "musl" where it applies."""

import struct
import sys
import unittest

PROGRAM = sys.argv[1]
MUSL = sys.argv[2:] == ["musl"]
del sys.argv[1:]

PT_INTERP, PT_DYNAMIC, PT_NOTE = 3, 2, 4
DT_NEEDED = 1
NT_GNU_ABI_TAG = 1


class StaticProgram(unittest.TestCase):

    def setUp(self):
        with open(PROGRAM, "rb") as f:
            self.image = f.read()
        self.assertEqual(self.image[:4], b"\x7fELF")
        self.wide = self.image[4] == 2
        self.order = "<" if self.image[5] == 1 else ">"

    def segments(self):
        """(type, offset, size) of each program header."""
        if self.wide:
            table, size, count = struct.unpack_from(self.order + "Q14xHH", self.image, 32)
            header = self.order + "I4xQ16xQ"
        else:
            table, size, count = struct.unpack_from(self.order + "I10xHH", self.image, 28)
            header = self.order + "II8xI"
        return [struct.unpack_from(header, self.image, table + i * size) for i in range(count)]

    def test_no_loader_and_no_shared_library(self):
        kinds = [kind for kind, _, _ in self.segments()]
        self.assertIn(1, kinds, "no loadable segment read")  # PT_LOAD
        self.assertNotIn(PT_INTERP, kinds)
        word = "Q" if self.wide else "I"
        for kind, offset, size in self.segments():
            if kind == PT_DYNAMIC:
                entries = struct.iter_unpack(self.order + word * 2,
                                             self.image[offset:offset + size])
                self.assertNotIn(DT_NEEDED, [tag for tag, _ in entries])

    @unittest.skipUnless(MUSL, "a program of the C library the build found")
    def test_made_by_musl(self):
        for kind, offset, size in self.segments():
            if kind != PT_NOTE:
                continue
            notes = self.image[offset:offset + size]
            while len(notes) >= 12:
                name_size, description_size, note_type = struct.unpack_from(self.order + "III", notes)
                name = notes[12:12 + name_size].rstrip(b"\0")
                self.assertFalse(name == b"GNU" and note_type == NT_GNU_ABI_TAG,
                                 "glibc's ABI tag")
                notes = notes[12 + (name_size + 3) // 4 * 4 + (description_size + 3) // 4 * 4:]


if __name__ == "__main__":
    unittest.main()
