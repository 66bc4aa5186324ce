"""Checks the downloads that tools/dist writes: every one there and nothing
else, each of its type (an archive that opens, a program for its system
and processor by its header), each holding the program, README.md and
LICENSE as they stand in the sources (and the manual page where there is
man), the .deb with the licence as its copyright file, the page in one file
with the licence and the module inside, and SHA256SUMS right for all.

    check_dist.py DIST VERSION
"""

import base64
import gzip
import hashlib
import io
import os
import re
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile

dist = sys.argv[1]
source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
failures = []
with open(os.path.join(source, "CMakeLists.txt")) as project_file:
    version = re.search(r"^project\(interval-halving VERSION ([0-9.]+)",
                        project_file.read(), re.MULTILINE).group(1)


def fail(message):
    failures.append(message)


def source_file(name):
    with open(os.path.join(source, name), "rb") as file:
        return file.read()


LICENCE = source_file("LICENSE")
README = source_file("README.md")

# ELF machine numbers (e_machine) and byte orders, from the ELF standard.
ELF = {"x86_64": (62, "<"), "i686": (3, "<"), "armhf": (40, "<"),
       "aarch64": (183, "<"), "s390x": (22, ">"), "riscv64": (243, "<")}
# Mach-O CPU types of the 64-bit header (magic 0xfeedfacf).
MACH_O = {"x86_64": 0x01000007, "arm64": 0x0100000C}


def check_elf(name, data, processor):
    machine, order = ELF[processor]
    if data[:4] != b"\x7fELF":
        return fail("%s is no ELF program" % name)
    (e_type, e_machine) = struct.unpack(order + "HH", data[16:20])
    if e_machine != machine or e_type != 2:
        fail("%s: ELF type %d machine %d, not a program for %s"
             % (name, e_type, e_machine, processor))


def check_mach_o(name, data, processor):
    magic, cputype, _, filetype = struct.unpack("<IiiI", data[:16])
    if magic != 0xFEEDFACF or cputype != MACH_O[processor] or filetype != 2:
        fail("%s is no Mach-O program for %s" % (name, processor))


def check_pe(name, data):
    if data[:2] != b"MZ":
        return fail("%s is no Windows program" % name)
    offset = struct.unpack("<I", data[0x3C:0x40])[0]
    signature, machine = struct.unpack("<4sH", data[offset:offset + 6])
    if signature != b"PE\0\0" or machine != 0x8664:
        fail("%s is no x86-64 Windows program" % name)


def check_com(name, data):
    # A .COM is an image of at most one 64 KB segment, loaded at 100h, with
    # no header of an .EXE.
    if data[:2] in (b"MZ", b"ZM") or not 0 < len(data) <= 0xFF00:
        fail("%s is no DOS .COM" % name)


def check_texts(name, files, prefix):
    for text, expected in (("README.md", README), ("LICENSE", LICENCE)):
        if files.get(prefix + text) != expected:
            fail("%s: %s%s is missing or not the source's" % (name, prefix, text))


def check_man(name, page):
    if page is None or not page.startswith(
            b'.TH INTERVAL-HALVING 1 ') or (
            b'"interval-halving %s"' % version.encode()) not in page.split(b"\n")[0]:
        fail("%s: no manual page of version %s" % (name, version))


# The canonical run, piped: what a program for this machine must write.
CANONICAL_INPUT = b"-2\n0\n0.001\nx"
CANONICAL_OUTPUT = (b"Enter a \nEnter b \nEnter Epsilon \n"
                    b"Optimum point= -1.1547851563E+00\n"
                    b"Optimum function= -6.1584028217E+00\n"
                    b"Iteration steps=  1.1000000000E+01\n")


def check_runs(name, program):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "interval-halving")
        with open(path, "wb") as file:
            file.write(program)
        os.chmod(path, 0o755)
        run = subprocess.run([path], input=CANONICAL_INPUT,
                             capture_output=True, timeout=30)
    if run.returncode != 0 or run.stdout != CANONICAL_OUTPUT:
        fail("%s: the program's canonical run gave status %d and %r"
             % (name, run.returncode, run.stdout))


def tar_files(path):
    with tarfile.open(path, "r:gz") as archive:
        return {member.name: (archive.extractfile(member).read(), member.mode)
                for member in archive.getmembers() if member.isfile()}


def zip_files(path):
    with zipfile.ZipFile(path) as archive:
        return {info.filename: archive.read(info)
                for info in archive.infolist() if not info.is_dir()}


def check_unix_archive(name, system, processor):
    folder = name[:-len(".tar.gz")] + "/"
    try:
        entries = tar_files(os.path.join(dist, name))
    except (tarfile.TarError, OSError) as error:
        return fail("%s is no gzipped tar archive: %s" % (name, error))
    expected = {folder + file for file in
                ("interval-halving", "interval-halving.1", "README.md", "LICENSE")}
    if set(entries) != expected:
        fail("%s holds %s" % (name, sorted(entries)))
    program, mode = entries.get(folder + "interval-halving", (b"", 0))
    if not mode & 0o111:
        fail("%s: the program is not executable" % name)
    (check_elf if system == "linux" else check_mach_o)(name, program, processor)
    if (system, processor) == ("linux", "x86_64") and os.uname().machine == "x86_64":
        check_runs(name, program)
    check_texts(name, {path: data for path, (data, _) in entries.items()}, folder)
    check_man(name, entries.get(folder + "interval-halving.1", (None,))[0])


def check_windows(name):
    folder = name[:-len(".zip")] + "/"
    entries = zip_files(os.path.join(dist, name))
    if set(entries) != {folder + "interval-halving.exe", folder + "README.md",
                        folder + "LICENSE"}:
        fail("%s holds %s" % (name, sorted(entries)))
    check_pe(name, entries.get(folder + "interval-halving.exe", b""))
    check_texts(name, entries, folder)


def check_dos(name):
    entries = zip_files(os.path.join(dist, name))
    if set(entries) != {"HALVING.COM", "README.md", "LICENSE"}:
        fail("%s holds %s" % (name, sorted(entries)))
    check_com(name, entries.get("HALVING.COM", b""))
    check_texts(name, entries, "")


def ar_members(data):
    if not data.startswith(b"!<arch>\n"):
        return None
    members, offset = {}, 8
    while offset + 60 <= len(data):
        header = data[offset:offset + 60]
        member = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        members[member] = data[offset + 60:offset + 60 + size]
        offset += 60 + size + size % 2
    return members


def check_deb(name):
    with open(os.path.join(dist, name), "rb") as file:
        members = ar_members(file.read())
    if members is None or members.get("debian-binary") != b"2.0\n":
        return fail("%s is no Debian package" % name)
    data = [member for member in members if member.startswith("data.tar")]
    if len(data) != 1:
        return fail("%s has no data archive" % name)
    with tarfile.open(fileobj=io.BytesIO(members[data[0]])) as archive:
        files = {member.name.lstrip("./"): archive.extractfile(member).read()
                 for member in archive.getmembers() if member.isfile()}
    check_elf(name, files.get("usr/bin/interval-halving", b""), "x86_64")
    copyright_file = files.get("usr/share/doc/interval-halving/copyright", b"")
    licence_body = LICENCE.split(b"\n\n", 2)[2].split(b"\n")[0]
    if licence_body not in copyright_file:
        fail("%s: the copyright file does not hold the licence" % name)
    page = files.get("usr/share/man/man1/interval-halving.1.gz")
    check_man(name, gzip.decompress(page) if page else None)


def check_page(name):
    with open(os.path.join(dist, name), "rb") as file:
        page = file.read()
    if not page.startswith(b"<!doctype html>\n"):
        return fail("%s is no HTML page" % name)
    if LICENCE.strip() not in page:
        fail("%s does not hold the licence" % name)
    if re.search(rb'<(script|link)[^>]* (src|href)="(?!data:)', page):
        fail("%s loads a file of its own" % name)
    module = re.search(rb'<script id="module" type="application/octet-stream">'
                       rb'\s*([A-Za-z0-9+/=]+)\s*</script>', page)
    if not module or not base64.b64decode(module.group(1)).startswith(b"\0asm"):
        fail("%s does not hold the module" % name)


def check_sums(names):
    try:
        with open(os.path.join(dist, "SHA256SUMS")) as file:
            lines = file.read().splitlines()
    except OSError:
        return fail("no SHA256SUMS")
    listed = {}
    for line in lines:
        match = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
        if not match:
            fail("SHA256SUMS: a line of no checksum: %r" % line)
            continue
        listed[match.group(2)] = match.group(1)
    if set(listed) != set(names):
        fail("SHA256SUMS lists %s" % sorted(listed))
    for name, digest in listed.items():
        path = os.path.join(dist, name)
        if os.path.exists(path):
            with open(path, "rb") as file:
                if hashlib.sha256(file.read()).hexdigest() != digest:
                    fail("SHA256SUMS: %s does not match" % name)


def main():
    stem = "interval-halving-" + version
    archives = {"%s-linux-%s.tar.gz" % (stem, processor): ("linux", processor)
                for processor in ELF}
    archives.update({"%s-macos-%s.tar.gz" % (stem, processor):
                     ("macos", processor) for processor in MACH_O})
    windows = stem + "-windows-x86_64.zip"
    dos = stem + "-dos.zip"
    deb = "interval-halving_%s_amd64.deb" % version
    page = stem + ".html"
    expected = set(archives) | {windows, dos, deb, page}
    present = set(os.listdir(dist)) - {"SHA256SUMS"}
    for name in sorted(expected - present):
        fail("%s is missing" % name)
    for name in sorted(present - expected):
        fail("%s is not a download" % name)
    for name, (system, processor) in archives.items():
        if name in present:
            check_unix_archive(name, system, processor)
    for name, check in ((windows, check_windows), (dos, check_dos),
                        (deb, check_deb), (page, check_page)):
        if name in present:
            check(name)
    check_sums(present)
    for failure in failures:
        print("check_dist: " + failure)
    if not failures:
        print("check_dist: the %d downloads of %s are all there and sound"
              % (len(expected), version))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
