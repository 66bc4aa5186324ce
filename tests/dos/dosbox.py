"""Runs DOSBox headless on one folder: the folder is drive C:, a batch file
in it is called, and DOSBox exits when the batch file ends.

Two emulators can do it, chosen by the environment variable DOS_EMULATOR:
"dosbox" (the default) runs Debian's DOSBox 0.74; "dosbox-x" runs the
WebAssembly DOSBox-X of the npm package "emulators" through
tests/dosbox_x.js, with the Node (24 or later) named by DOSBOX_X_NODE and
the package's folder by DOSBOX_X_EMULATORS. DOSBox-X has its own BIOS and
DOS, and only it can type keys at the emulated keyboard (run's steps).

DOSBox does not pass on a DOS program's exit status, so a batch file records
it itself (status_lines writes the lines for that) into a file in the folder,
which the caller reads afterwards. A program that hangs keeps DOSBox running
for ever, so every session runs under a timeout and is killed when it runs
out; only the DOSBox process started here is killed.

One session (start, a short batch file, exit) takes about 0.7 s; a batch file
that calls a small program 400 times runs in about 3 s. So callers put many
runs into one session.
"""

import json
import os
import subprocess
import tempfile

# Plain 486-class machine with nothing DOSBox can leave out: no sound, MIDI,
# serial ports or joystick, and no XMS, EMS or upper memory, so a program
# sees the conventional DOS memory it would on a bare PC. DOSBox-X takes the
# same settings.
_MACHINE = """\
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=false
ems=false
umb=false
keyboardlayout=none
[ipx]
ipx=false
"""
# DOSBox 0.74 draws into a window of SDL's dummy driver.
_SETTINGS = "[sdl]\nfullscreen=false\noutput=surface\n" + _MACHINE


class DosboxError(Exception):
    """DOSBox did not start, did not end in time, or ended with an error."""


def _emulator():
    """The emulator that run uses: "dosbox" or "dosbox-x"."""
    name = os.environ.get("DOS_EMULATOR", "dosbox")
    if name not in ("dosbox", "dosbox-x"):
        raise ValueError(f"DOS_EMULATOR is {name!r}, not dosbox or dosbox-x")
    return name


def run(folder, batch="RUN.BAT", timeout=60, steps=None):
    """Mounts folder as C:, calls batch (an 8.3 name in folder) and exits.

    steps (DOSBox-X only) is a list of what to type at the emulated
    keyboard meanwhile, as tests/dosbox_x.js reads it.

    Returns the emulator's own console log. Raises DosboxError if the
    emulator is still running after timeout seconds (it is ended then) or
    ends with a status other than 0.
    """
    folder = os.path.abspath(folder)
    if _emulator() == "dosbox-x":
        return _run_dosbox_x(folder, batch, timeout, steps or [])
    if steps:
        raise ValueError("only DOSBox-X types keys at its keyboard")
    if '"' in folder:
        raise ValueError("a folder name with a double quote cannot be mounted")
    autoexec = f'[autoexec]\nmount c "{folder}"\nc:\ncall {batch}\nexit\n'
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory(prefix="dosbox-") as scratch:
        conf = os.path.join(scratch, "dosbox.conf")
        with open(conf, "w", encoding="ascii") as out:
            out.write(_SETTINGS + autoexec)
        # DOSBox keeps its own settings under HOME; a scratch HOME keeps
        # sessions apart from each other and from the user's.
        env["HOME"] = scratch
        return _session(["dosbox", "-conf", conf], env, scratch, timeout, "DOSBox")


def _run_dosbox_x(folder, batch, timeout, steps):
    """run in DOSBox-X: the folder is copied in, and back when it ends."""
    node = os.environ.get("DOSBOX_X_NODE", "node")
    package = os.environ.get("DOSBOX_X_EMULATORS")
    if not package:
        raise DosboxError("DOSBOX_X_EMULATORS does not name the emulators package")
    # The package's emulator mounts its own copy of the folder as "."; that
    # copy is made of files, so folders with none in them are made here.
    empty = [os.path.relpath(inner, folder).replace(os.sep, "\\")
             for inner, _, _ in os.walk(folder)
             if inner != folder and not any(files for _, _, files in os.walk(inner))]
    autoexec = ("[autoexec]\nmount c .\nc:\n" + "".join(f"md {name}\n" for name in empty)
                + f"call {batch}\necho end>C:\\ENDED.$$$\n")
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dosbox_x.js")
    with tempfile.TemporaryDirectory(prefix="dosbox-x-") as scratch:
        conf = os.path.join(scratch, "dosbox.conf")
        with open(conf, "w", encoding="ascii") as out:
            out.write(_MACHINE + autoexec)
        command = [node, script, package, folder, conf, str(timeout)]
        if steps:
            command.append(os.path.join(scratch, "steps.json"))
            with open(command[-1], "w", encoding="ascii") as out:
                json.dump(steps, out)
        # The script ends the emulator itself at the timeout; this one is
        # for a script that hangs.
        return _session(command, None, scratch, timeout + 30, "DOSBox-X")


def _session(command, env, cwd, timeout, name):
    """Runs one emulator session and returns its log."""
    try:
        done = subprocess.run(
            command,
            env=env,
            cwd=cwd,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            timeout=timeout,
            check=False,
        )
    except subprocess.TimeoutExpired as expired:
        log = (expired.output or b"").decode("latin-1")
        raise DosboxError(
            f"{name} still running after {timeout} s (killed); log:\n{log}"
        ) from None
    log = done.stdout.decode("latin-1")
    if done.returncode != 0:
        raise DosboxError(f"{name} ended with status {done.returncode}; log:\n{log}")
    return log


def status_lines(status_file, statuses=(0, 106, 205, 255)):
    """Batch file lines (CR LF) that append the last program's exit status
    to status_file as one line when it is one of statuses, and "other"
    otherwise. ERRORLEVEL n holds for every status of n and above, hence
    the pairs.
    """
    lines = ["set STATUS=other"]
    for status in sorted(statuses):
        test = f"if errorlevel {status}" if status > 0 else ""
        if status < 255:
            test += f" if not errorlevel {status + 1}"
        lines.append(f"{test.strip()} set STATUS={status}")
    lines.append(f"echo %STATUS%>>{status_file}")
    return "".join(line + "\r\n" for line in lines)
