"""The Windows build at a console under wine, key by key. Wine draws its
console on a pseudo-terminal with sequences of its own, so the test reads
the screen (tmux, with a socket of its own), not the bytes."""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# The program as a command: wine and the Windows build.
PROGRAM = sys.argv[1:]
del sys.argv[1:]

# Runs the program and writes its status to the file "status" in the folder
# given first. Ctrl-C at the terminal reaches the whole foreground group:
# the wrapper outlives it.
WRAPPER = r"""
import os, signal, subprocess, sys
signal.signal(signal.SIGINT, signal.SIG_IGN)
status = subprocess.call(sys.argv[2:],
                         preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
open(os.path.join(sys.argv[1], "status"), "w").write("%d\n" % status)
signal.pause()
"""

# The same with standard input from a pipe, whose writer Ctrl-C ends too
# when the second argument is "dies"; when it is "lives", the writer ignores
# Ctrl-C and the wrapper ends it after the program. The pids of the writer
# and of the program go to the file "pids" in the folder.
PIPED_WRAPPER = r"""
import os, signal, subprocess, sys
signal.signal(signal.SIGINT, signal.SIG_IGN)
default = lambda: signal.signal(signal.SIGINT, signal.SIG_DFL)
trap = {"dies": "", "lives": "trap '' INT; "}[sys.argv[2]]
writer = subprocess.Popen(["sh", "-c", trap + "printf -- '-2\\n'; exec sleep 60"],
                          stdout=subprocess.PIPE, preexec_fn=default)
program = subprocess.Popen(sys.argv[3:], stdin=writer.stdout, preexec_fn=default)
writer.stdout.close()
pids = os.path.join(sys.argv[1], "pids")
open(pids + ".new", "w").write("%d %d\n" % (writer.pid, program.pid))
os.rename(pids + ".new", pids)
status = program.wait()
open(os.path.join(sys.argv[1], "status"), "w").write("%d\n" % status)
writer.kill()
writer.wait()
signal.pause()
"""


def wait_until(condition, what, timeout=10):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("%s: not within %d s" % (what, timeout))
        time.sleep(0.02)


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
                      sys.executable, "-c", wrapper, self.folder.name, *command)
            self.wait_for("Enter a")
        except BaseException:
            self.close()
            raise

    def path(self, name):
        """A file in the console's folder."""
        return os.path.join(self.folder.name, name)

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

    def text(self, text):
        self.tmux("send-keys", "-l", "--", text)

    def status(self, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    content = f.read()
                if content.endswith("\n"):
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
                            console.text(key)
                        elif key in ("Enter", "C-c"):
                            console.keys(key)
                        else:  # the next key once this text is shown
                            console.text(key)
                            console.wait_for_last_line(key)
                    self.assertEqual(console.status(), status)
                    console.wait_for("console state")
                    self.assertIn("console state same", console.shown())
                finally:
                    console.close()


def process_states(pid):
    """The states of a process's threads ("S", "T", "Z"...), none once it
    is gone."""
    states = []
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except FileNotFoundError:
        return states
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/stat" % (pid, task)) as stat:
                states.append(stat.read().rpartition(")")[2].split()[0])
        except FileNotFoundError:
            pass
    return states


class WindowsConsoleWithPipedInput(unittest.TestCase):
    """Ctrl-C at the console with standard input from a pipe: the break
    ends the run with 255 in either order of the break and the end of input
    that it causes when it ends the pipe's writer too."""

    def run_to_the_break(self, writer, stopped):
        """writer: "dies" or "lives" at the break (PIPED_WRAPPER). When
        stopped, the program is stopped before the break and goes on only
        once the writer has ended, so that the end of input is there before
        the program can see the break."""
        console = Console(PIPED_WRAPPER, [writer] + PROGRAM)
        try:
            console.wait_for("Enter b")
            pids = console.path("pids")
            wait_until(lambda: os.path.exists(pids), "the pids written")
            with open(pids) as f:
                writer_pid, program_pid = map(int, f.read().split())
            if stopped:
                os.kill(program_pid, signal.SIGSTOP)
                wait_until(lambda: set(process_states(program_pid)) == {"T"},
                           "the program stopped")
            console.keys("C-c")
            if stopped:
                wait_until(lambda: set(process_states(writer_pid)) <= {"Z"},
                           "the pipe's writer ended")
                os.kill(program_pid, signal.SIGCONT)
            self.assertEqual(console.status(), 255)
            # The terminal echoes a ^C of its own before the program's.
            console.wait_for("^C^C")
            self.assertEqual(console.shown()[-2:], ["Enter b", "^C^C"])
        finally:
            console.close()

    def test_break_while_the_input_is_open(self):
        self.run_to_the_break("lives", stopped=False)

    def test_break_after_the_end_of_input_it_causes(self):
        self.run_to_the_break("dies", stopped=True)


if __name__ == "__main__":
    unittest.main()
