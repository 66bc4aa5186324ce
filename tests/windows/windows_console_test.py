"""The Windows build at a console under wine, key by key. Wine draws its
console on a pseudo-terminal with sequences of its own, so the test reads
the screen (tmux, with a socket of its own), not the bytes."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

# The program as a command: wine and the Windows build.
PROGRAM = sys.argv[1:]
del sys.argv[1:]

# Runs the program and writes its status to a file. Ctrl-C at the terminal
# reaches the whole foreground group: the wrapper outlives it.
WRAPPER = r"""
import signal, subprocess, sys
signal.signal(signal.SIGINT, signal.SIG_IGN)
status = subprocess.call(sys.argv[2:],
                         preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
open(sys.argv[1], "w").write("%d\n" % status)
signal.pause()
"""

# The same with standard input from a pipe whose writer Ctrl-C ends too.
PIPED_WRAPPER = r"""
import signal, subprocess, sys
signal.signal(signal.SIGINT, signal.SIG_IGN)
default = lambda: signal.signal(signal.SIGINT, signal.SIG_DFL)
writer = subprocess.Popen(["sh", "-c", "printf -- '-2\\n'; exec sleep 8"],
                          stdout=subprocess.PIPE, preexec_fn=default)
status = subprocess.call(sys.argv[2:], stdin=writer.stdout, preexec_fn=default)
open(sys.argv[1], "w").write("%d\n" % status)
writer.wait()
signal.pause()
"""


class Console:
    """The program in a tmux window; its status is written to a file."""

    def __init__(self, wrapper=WRAPPER, command=PROGRAM):
        self.folder = tempfile.TemporaryDirectory()
        # A tmux server of its own for every console: a server just told to
        # end may still answer on its socket, and a new session would fail.
        self.socket = os.path.join(self.folder.name, "tmux")
        self.status_file = os.path.join(self.folder.name, "status")
        try:
            self.tmux("new-session", "-d", "-x", "100", "-y", "30",
                      sys.executable, "-c", wrapper, self.status_file, *command)
            self.wait_for("Enter a")
        except BaseException:
            self.close()
            raise

    def tmux(self, *args):
        done = subprocess.run(["tmux", "-S", self.socket] + list(args),
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError("tmux %s: %s" % (args[0], done.stderr.strip()))
        return done.stdout

    def screen(self):
        screen = self.tmux("capture-pane", "-p")
        return [line.rstrip() for line in screen.split("\n")]

    def shown(self):
        """The screen's lines down to the last that is not empty."""
        lines = self.screen()
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def wait_for(self, text, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in "\n".join(self.screen()):
                return
            time.sleep(0.05)
        raise AssertionError("%r never shown; the screen:\n%s"
                             % (text, "\n".join(self.screen())))

    def wait_for_last_line(self, text, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.shown()[-1:] == [text]:
                return
            time.sleep(0.05)
        raise AssertionError("%r never the last line; the screen:\n%s"
                             % (text, "\n".join(self.screen())))

    def keys(self, *keys):
        """Keys as tmux names them, one at a time."""
        for key in keys:
            self.tmux("send-keys", key)
            time.sleep(0.05)

    def text(self, text):
        self.tmux("send-keys", "-l", "--", text)
        time.sleep(0.05)

    def status(self, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    content = f.read().strip()
                if content:
                    return int(content)
            time.sleep(0.05)
        raise AssertionError("the program did not end; the screen:\n%s"
                             % "\n".join(self.screen()))

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"],
                       capture_output=True)
        self.folder.cleanup()


# The typical run's result lines, kept in tests/typical_run.txt.
with open(os.path.join(os.path.dirname(__file__), "..", "typical_run.txt")) as f:
    RESULTS = f.read().splitlines()[3:]


class WindowsConsole(unittest.TestCase):

    def setUp(self):
        self.console = Console()

    def tearDown(self):
        self.console.close()

    def test_typical_run_with_editing_keys_and_an_arrow_as_final_key(self):
        c = self.console
        c.text("99")
        c.wait_for("99")
        c.keys("Escape")       # clears the line
        # Once the line is seen cleared, wine has taken the Escape alone
        # and cannot join it with the next key as Alt.
        c.wait_for_last_line("Enter a")
        c.text("-3")
        c.keys("BSpace")       # removes the 3
        c.text("2")
        c.keys("Left", "F5")   # ignored
        c.keys("Enter")
        c.wait_for("Enter b")
        c.text("0")
        c.keys("Enter")
        c.wait_for("Enter Epsilon")
        c.text("0.0015")
        c.keys("BSpace", "Enter")
        c.wait_for(RESULTS[2])
        self.assertEqual(c.shown()[-9:], ["Enter a", "-2", "Enter b", "0",
                                          "Enter Epsilon", "0.001"] + RESULTS)
        time.sleep(0.3)
        c.keys("Up")           # an arrow ends the final wait
        self.assertEqual(c.status(), 0)

    def test_break_key_ends_with_255(self):
        c = self.console
        c.text("12")
        c.wait_for("12")
        c.keys("C-c")
        self.assertEqual(c.status(), 255)
        c.wait_for("12^C")  # wine may draw it after the status is written
        self.assertEqual(c.shown()[-2:], ["Enter a", "12^C"])

    def test_malformed_number_ends_with_106(self):
        c = self.console
        c.text("1,5")
        c.keys("Enter")
        self.assertEqual(c.status(), 106)
        c.wait_for("Runtime error 106")  # as wine draws it, perhaps later
        shown = c.shown()
        self.assertEqual(shown[-3:-1], ["Enter a", "1,5"])
        self.assertRegex(shown[-1], r"^Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.$")


class ConsoleStateOnEveryEnding(unittest.TestCase):
    """The console's modes and output code page come back however the run
    ends, as a program that starts this one sees them."""

    def test_every_ending(self):
        state = os.environ.get("CONSOLE_STATE")
        if not state:
            self.skipTest("CONSOLE_STATE names no windows_console_state.exe")
        program = subprocess.run(["winepath", "-w", PROGRAM[-1]], check=True,
                                 capture_output=True, text=True).stdout.strip()
        for keys, status in [(["-2", "Enter", "0", "Enter", "0.001", "Enter",
                               "q"], 0),
                             (["1,5", "Enter"], 106),
                             (["-1E13", "Enter", "1E13", "Enter", "1", "Enter"], 205),
                             (["12", "C-c"], 255)]:
            with self.subTest(status=status):
                console = Console(command=PROGRAM[:-1] + [state, program])
                try:
                    for key in keys:
                        if key == "q":  # the final key, once it is awaited
                            console.wait_for(RESULTS[2])
                        if key in ("Enter", "C-c"):
                            console.keys(key)
                        else:
                            console.text(key)
                    self.assertEqual(console.status(), status)
                    console.wait_for("console state")
                    self.assertIn("console state same", console.shown())
                finally:
                    console.close()


class WindowsConsoleWithPipedInput(unittest.TestCase):

    def test_break_wins_over_the_end_of_input_it_causes(self):
        # Ctrl-C ends the pipe's writer too; the end of input comes at about
        # the same time as the console event, and the break must win.
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                console = Console(PIPED_WRAPPER)
                try:
                    console.wait_for("Enter b")
                    time.sleep(0.3)
                    console.keys("C-c")
                    self.assertEqual(console.status(), 255)
                    # The terminal echoes a ^C of its own before the program's.
                    self.assertEqual(console.shown()[-2:], ["Enter b", "^C^C"])
                finally:
                    console.close()


if __name__ == "__main__":
    unittest.main()
