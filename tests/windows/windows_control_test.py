"""The Windows build's control handler, called directly (see
windows_control_test.cc), under wine."""

import os
import subprocess
import sys
import unittest

# The test program as a command: wine and windows_control_test.exe.
PROGRAM = sys.argv[1:]
del sys.argv[1:]


class ControlHandler(unittest.TestCase):

    def test_break_events_end_the_run_waiting_or_busy(self):
        for event in ["c", "break"]:
            for when in ["waiting", "busy"]:
                with self.subTest(event=event, when=when):
                    # Standard input stays open: only the event ends the run.
                    reader, writer = os.pipe()
                    child = subprocess.Popen(PROGRAM + [event, when],
                                             stdin=reader, stdout=subprocess.PIPE)
                    os.close(reader)
                    try:
                        status = child.wait(timeout=20)
                    except subprocess.TimeoutExpired:
                        child.kill()
                        child.wait()
                        self.fail("the event did not end the run")
                    finally:
                        os.close(writer)
                    self.assertEqual((status, child.stdout.read()), (255, b"^C\n"))
                    child.stdout.close()


if __name__ == "__main__":
    unittest.main()
