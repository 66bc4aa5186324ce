"""The DOS build in DOSBox: the runs that exact_model_test.py compares with
its exact model, each with its input and output redirected to files, all in
one DOSBox session from a batch file; then a few inputs that must end in a
run-time error or be read whole, and one with standard output closed (by
the tool NOOUT.COM), whose write fails, one with a critical error raised
in it (by the tool CRITERR.COM), which must fail the call and go on, and
runs under DOS 3.20 and 3.30 (DOSBox's VER SET), the first of which must
refuse to start. Outputs are compared with CR LF line ends, and the batch
file records every exit status."""

import os
import re
import shutil
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "runs"))

# exact_model_test takes the program from the command line when imported.
COM = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/dos/halving.com")
TOOLS = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build/dos/tools")
del sys.argv[1:]
import dosbox  # noqa: E402
import exact_model_test as model  # noqa: E402

STATUSES = (0, 1, 2, 3, 4, 74, 106, 205, 255)
ERROR_LINE = re.compile(r"Runtime error (\d{3}) at 0000:[0-9A-F]{4}\.\r\n\Z")
PROMPTS = "Enter a \r\nEnter b \r\nEnter Epsilon \r\n"


def model_runs():
    """(input, expected output or None, status) for the model's runs. Lines
    end alternately in CR LF and LF, as a DOS editor or a copied Unix file
    would have them."""
    runs = []
    for i, (a, b, epsilon) in enumerate(model.KNOWN_RUNS + model.random_runs()):
        end = "\r\n" if i % 2 == 0 else "\n"
        expected, status = model.expected_output(a, b, epsilon)
        text = (a + end + b + end + epsilon + end).encode("ascii")
        runs.append((text, expected.replace("\n", "\r\n"), status))
    return runs


# Inputs that go wrong, and lines of any length: (input, the prompts written
# before the end, status).
FAULT_RUNS = [
    (b"", "Enter a \r\n", 106),
    (b"abc\r\n", "Enter a \r\n", 106),
    (b"1\r\n1E40\r\n", "Enter a \r\nEnter b \r\n", 106),
    # A Ctrl-Z ends a redirected text file, and with it the line before it:
    # what follows it is never read.
    (b"1\r\n2\x1a0.1\r\n", PROMPTS, 106),
    (b"2\r\n1E38\r\n0\r\n", PROMPTS, 205),
]


class DosRuns(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="dos-runs-")
        shutil.copy(COM, os.path.join(cls.folder, "HALVING.COM"))
        for tool in ("NOOUT.COM", "CRITERR.COM"):
            shutil.copy(os.path.join(TOOLS, tool), cls.folder)
        os.mkdir(os.path.join(cls.folder, "I"))
        os.mkdir(os.path.join(cls.folder, "O"))
        cls.model = model_runs()
        long_line = b" " * 3000 + b"-2" + b" " * 3000
        cls.long = [(long_line + b"\r\n0\r\n0.001\r\n" + b"x" * 500,
                     model.expected_output("-2", "0", "0.001")[0].replace("\n", "\r\n"), 0)]
        inputs = [run[0] for run in cls.model + FAULT_RUNS + cls.long]
        batch = ["@echo off"]
        for i, text in enumerate(inputs):
            with open(os.path.join(cls.folder, "I", "%d.TXT" % i), "wb") as out:
                out.write(text)
            batch.append("HALVING.COM < I\\%d.TXT > O\\%d.TXT" % (i, i))
            batch.append(dosbox.status_lines("ST.TXT", STATUSES).rstrip("\r\n"))
        batch.append("NOOUT.COM < I\\0.TXT")
        batch.append(dosbox.status_lines("NOOUT.TXT", STATUSES).rstrip("\r\n"))
        batch.append("CRITERR.COM < I\\0.TXT > CRITERR.OUT")
        batch.append(dosbox.status_lines("CRITERR.TXT", STATUSES).rstrip("\r\n"))
        for version in ("3 20", "3 30"):
            batch.append("ver set %s" % version)
            batch.append("HALVING.COM < I\\0.TXT > V%s.TXT" % version.replace(" ", ""))
            batch.append(dosbox.status_lines("VER.TXT", STATUSES).rstrip("\r\n"))
        batch.append("ver set 5 0")
        with open(os.path.join(cls.folder, "RUN.BAT"), "w", newline="") as out:
            out.write("\r\n".join(batch) + "\r\n")
        started = time.monotonic()
        dosbox.run(cls.folder, "RUN.BAT", timeout=120)
        print("DOSBox: %d runs in %.1f s" % (len(inputs), time.monotonic() - started),
              file=sys.stderr)
        with open(os.path.join(cls.folder, "ST.TXT"), encoding="ascii") as status_file:
            cls.statuses = status_file.read().split()
        cls.offset = 0

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def result(self, index):
        with open(os.path.join(self.folder, "O", "%d.TXT" % index), "rb") as out:
            output = out.read().decode("latin-1")
        return output, self.statuses[index]

    def test_every_run_ended(self):
        self.assertEqual(len(self.statuses),
                         len(self.model) + len(FAULT_RUNS) + len(self.long))

    def test_model_runs(self):
        for i, (text, expected, status) in enumerate(self.model):
            with self.subTest(input=text):
                output, code = self.result(i)
                self.assertEqual(code, str(status))
                if status == 0:
                    self.assertEqual(output, expected)
                else:
                    self.assertTrue(output.startswith(PROMPTS), output)
                    self.assertRegex(output[len(PROMPTS):], ERROR_LINE)

    def test_faults(self):
        for j, (text, prompts, status) in enumerate(FAULT_RUNS):
            with self.subTest(input=text):
                output, code = self.result(len(self.model) + j)
                self.assertEqual(code, str(status))
                self.assertTrue(output.startswith(prompts), output)
                match = ERROR_LINE.match(output[len(prompts):])
                self.assertTrue(match, output)
                self.assertEqual(match.group(1), str(status))

    def test_failed_write(self):
        with open(os.path.join(self.folder, "NOOUT.TXT"), encoding="ascii") as status:
            self.assertEqual(status.read().split(), ["74"])
        with open(os.path.join(self.folder, "ERR.TXT"), "rb") as errors:
            self.assertEqual(errors.read(),
                             b"interval-halving: write error: invalid handle\r\n")

    def test_critical_error_fails_the_call(self):
        faults = {"2": "the handler answered other than Fail (AL = 3), or nothing",
                  "3": "the program had not taken the vector",
                  "4": "the program did not put the vector back before its end"}
        with open(os.path.join(self.folder, "CRITERR.TXT"), encoding="ascii") as status:
            statuses = status.read().split()
        self.assertEqual(statuses, ["0"], faults.get(statuses[0] if statuses else ""))
        with open(os.path.join(self.folder, "CRITERR.OUT"), "rb") as out:
            self.assertEqual(out.read().decode("ascii"), self.model[0][1])

    def test_dos_version(self):
        with open(os.path.join(self.folder, "VER.TXT"), encoding="ascii") as status:
            self.assertEqual(status.read().split(), ["1", "0"])
        with open(os.path.join(self.folder, "V320.TXT"), "rb") as out:
            self.assertEqual(out.read(), b"This program needs DOS 3.3 or later\r\n")
        with open(os.path.join(self.folder, "V330.TXT"), "rb") as out:
            self.assertEqual(out.read().decode("ascii"), self.model[0][1])

    def test_lines_of_any_length(self):
        first = len(self.model) + len(FAULT_RUNS)
        for j, (text, expected, status) in enumerate(self.long):
            output, code = self.result(first + j)
            self.assertEqual(code, str(status))
            self.assertEqual(output, expected)


if __name__ == "__main__":
    unittest.main()
