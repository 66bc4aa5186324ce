"""The web build on its page in headless Chromium: serves the site on
127.0.0.1, computes the exact model's runs, and hands both to the
puppeteer scripts, which type as a person would and read the terminal's
rows back: browser_test.js runs the dialogue, page_test.js the page around
it, served and in one file from the disk. Arguments: the site folder, the
page in one file, the chromium executable and the puppeteer-core package
folder."""

import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

site, single_page, chromium, puppeteer = sys.argv[1:5]
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "runs"))
from exact_model_test import KNOWN_RUNS, expected_output, random_runs  # noqa: E402


def model_runs():
    """Each run with the screen lines and status the model expects. The
    prompts stand above the answers typed under them."""
    runs = []
    for a, b, epsilon in KNOWN_RUNS + random_runs()[:30]:
        output, status = expected_output(a, b, epsilon)
        prompts = output.split("\n")[:3]
        lines = [prompts[0], a, prompts[1], b, prompts[2], epsilon]
        lines += [line for line in output.split("\n")[3:] if line]
        runs.append({"inputs": [a, b, epsilon], "lines": lines,
                     "status": status})
    return runs


def main():
    server = subprocess.Popen(
        [sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1",
         "--directory", site, "0"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = re.search(r"port (\d+)", server.stdout.readline()).group(1)
        with tempfile.TemporaryDirectory() as folder:
            runs = os.path.join(folder, "runs.json")
            with open(runs, "w") as out:
                json.dump(model_runs(), out)
            screenshot = os.path.join(os.path.dirname(site), "browser_test.png")
            result = subprocess.run(
                ["node", "--test", "--test-reporter=tap", "--test-timeout=60000",
                 os.path.join(here, "browser_test.js"),
                 os.path.join(here, "page_test.js")],
                env=dict(os.environ, SITE_URL="http://127.0.0.1:%s/" % port,
                         SINGLE_PAGE_URL=pathlib.Path(single_page).resolve().as_uri(),
                         SITE_FILE_URL=(pathlib.Path(site).resolve() /
                                        "index.html").as_uri(),
                         CHROMIUM=chromium, PUPPETEER=puppeteer, RUNS=runs,
                         SCREENSHOT=screenshot),
                timeout=240)
        return result.returncode
    finally:
        os.kill(server.pid, 15)
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
