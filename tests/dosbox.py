"""Runs DOSBox headless on one folder: the folder is drive C:, a batch file
in it is called, and DOSBox exits when the batch file ends.

DOSBox does not pass on a DOS program's exit status, so a batch file records
it itself (status_lines writes the lines for that) into a file in the folder,
which the caller reads afterwards. A program that hangs keeps DOSBox running
for ever, so every session runs under a timeout and is killed when it runs
out; only the DOSBox process started here is killed.

One session (start, a short batch file, exit) takes about 0.7 s; a batch file
that calls a small program 400 times runs in about 3 s. So callers put many
runs into one session.
"""

import os
import subprocess
import tempfile

# Plain 486-class machine with nothing DOSBox can leave out: no sound, MIDI,
# serial ports or joystick, and no XMS, EMS or upper memory, so a program
# sees the conventional DOS memory it would on a bare PC.
_SETTINGS = """\
[sdl]
fullscreen=false
output=surface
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


class DosboxError(Exception):
    """DOSBox did not start, did not end in time, or ended with an error."""


def run(folder, batch="RUN.BAT", timeout=60):
    """Mounts folder as C:, calls batch (an 8.3 name in folder) and exits.

    Returns DOSBox's own console log (its stdout and stderr). Raises
    DosboxError if DOSBox is still running after timeout seconds (it is
    killed then) or ends with a status other than 0.
    """
    folder = os.path.abspath(folder)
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
        try:
            done = subprocess.run(
                ["dosbox", "-conf", conf],
                env=env,
                cwd=scratch,
                stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE,
                stderr=subprocess.STDOUT,
                timeout=timeout,
                check=False,
            )
        except subprocess.TimeoutExpired as expired:
            log = (expired.output or b"").decode("latin-1")
            raise DosboxError(
                f"DOSBox still running after {timeout} s (killed); log:\n{log}"
            ) from None
    log = done.stdout.decode("latin-1")
    if done.returncode != 0:
        raise DosboxError(f"DOSBox ended with status {done.returncode}; log:\n{log}")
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
