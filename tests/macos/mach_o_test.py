"""The macOS program, which is built here and not run: a 64-bit Mach-O
executable for its processor. Arguments: the program and the processor
(x86_64 or arm64)."""

import struct
import sys
import unittest

PROGRAM, PROCESSOR = sys.argv[1:3]
del sys.argv[1:]

MAGIC_64 = 0xFEEDFACF
EXECUTABLE = 2
# The CPU types of <mach/machine.h>: the 64-bit flag with x86 or ARM.
CPU_TYPES = {"x86_64": 0x01000007, "arm64": 0x0100000C}


class MachO(unittest.TestCase):

    def test_a_64_bit_executable_for_its_processor(self):
        with open(PROGRAM, "rb") as f:
            magic, cpu, _, file_type = struct.unpack("<IiiI", f.read(16))
        self.assertEqual(magic, MAGIC_64, "not a 64-bit Mach-O file")
        self.assertEqual(cpu, CPU_TYPES[PROCESSOR])
        self.assertEqual(file_type, EXECUTABLE)


if __name__ == "__main__":
    unittest.main()
