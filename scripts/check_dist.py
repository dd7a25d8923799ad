#!/usr/bin/python3
"""Checks the release zip the way a player and a licence reader would meet it.

  scripts/check_dist.py build/Larderkeep-<version>-win7-11-x64.zip

- Its name says what it runs on: 64-bit Windows 7 SP1 to 11.
- It unpacks, and holds exactly Larderkeep.exe, 使用说明.txt and licenses/*.txt; the Chinese
  name is stored in GBK with a matching UTF-8 Unicode path field.
- Larderkeep.exe is a 64-bit Windows GUI program that Windows 7 (6.1) agrees to start.
- The guide is strict GBK with CR LF line breaks only, and every text it quotes in 「」 as a
  caption or message of the program is in the program's sources word for word (the
  compiler folds short texts into the code, so the executable is no place to look).
- Every library on the program's link line (build/win/build.ninja, plus what the compiler
  driver adds for the static runtime) has its licence in licenses/, recognised by its text.
Exits non-zero, naming each fault.
"""
import os
import re
import shlex
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUIDE = "使用说明.txt"

# Licence file, and a phrase its text must hold.
LICENCES = {
    "zlib": "Jean-loup Gailly",
    "minizip": "Gilles Vollant",
    "libpng": "PNG Reference Library License",
    "libjpeg-turbo": "Independent JPEG Group",
    "curl": "Daniel Stenberg",
    "libarchive": "Tim Kientzle",
    "mingw-w64": "winpthreads",
    "gcc-runtime": "GCC Runtime Library Exception",
    "Larderkeep": "Quillfen",
}
# Libraries built from Debian's source packages into build/deps/lib.
DEPS = {
    "libz.a": "zlib",
    "libminizip.a": "minizip",
    "libpng16.a": "libpng",
    "libjpeg.a": "libjpeg-turbo",
    "libcurl.a": "curl",
    "libarchive.a": "libarchive",
}
GCC_LIBS = "/usr/lib/gcc/x86_64-w64-mingw32/"
MINGW_LIBS = "/usr/x86_64-w64-mingw32/lib/"

faults = []


def fault(text):
    faults.append(text)


def stored_name(info):
    if info.flag_bits & 0x800:
        fault("%s: stored with the UTF-8 flag (Chinese Windows shows it garbled)" % info.filename)
        return info.filename
    raw = info.filename.encode("cp437")
    try:
        name = raw.decode("gbk")
    except UnicodeDecodeError:
        fault("%r: name is not GBK" % raw)
        return info.filename
    if not name.isascii():
        extra, unicode_name = info.extra, None
        while len(extra) >= 4:
            tag, size = struct.unpack("<HH", extra[:4])
            body = extra[4:4 + size]
            if tag == 0x7075 and body[:1] == b"\x01" and struct.unpack("<I", body[1:5])[0] == zlib.crc32(raw):
                unicode_name = body[5:].decode("utf-8", "replace")
            extra = extra[4 + size:]
        if unicode_name != name:
            fault("%s: no matching Unicode path field (%r)" % (name, unicode_name))
    return name


def check_exe(data):
    if data[:2] != b"MZ":
        return fault("Larderkeep.exe: not an executable")
    pe = struct.unpack("<I", data[0x3C:0x40])[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return fault("Larderkeep.exe: no PE header")
    machine = struct.unpack("<H", data[pe + 4:pe + 6])[0]
    subsystem = struct.unpack("<H", data[pe + 24 + 68:pe + 24 + 70])[0]
    if machine != 0x8664 or subsystem != 2:
        fault("Larderkeep.exe: machine %#x, subsystem %d (want x86-64 GUI)" % (machine, subsystem))
    # Windows refuses a program that asks for a newer system than itself.
    opt = pe + 24
    os_version = struct.unpack("<HH", data[opt + 40:opt + 44])
    subsystem_version = struct.unpack("<HH", data[opt + 48:opt + 52])
    for what, version in (("operating system", os_version), ("subsystem", subsystem_version)):
        if version > (6, 1):
            fault("Larderkeep.exe: asks for %s version %d.%d, newer than Windows 7 (6.1)" % ((what,) + version))


def program_texts():
    texts = []
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        for f in files:
            if f.endswith((".cpp", ".h")):
                with open(os.path.join(folder, f), encoding="utf-8") as src:
                    texts.append(src.read())
    return "\n".join(texts)


def check_guide(data):
    try:
        text = data.decode("gbk")
    except UnicodeDecodeError as e:
        return fault("%s: not GBK: %s" % (GUIDE, e))
    if not text.endswith("\r\n") or re.search(r"\r(?!\n)|(?<!\r)\n", text):
        fault("%s: line breaks other than CR LF" % GUIDE)
    # What a player meets before the program: where it runs, SmartScreen's question, the
    # ransomware protection's refusal, and the paused game's "not responding".
    for needed in ("64 位的 Windows 7 SP1", "Windows 11", "Windows 已保护你的电脑", "更多信息", "仍要运行",
                   "受控文件夹访问", "允许应用通过受控文件夹访问", "未响应"):
        if needed not in text:
            fault("%s does not say %s" % (GUIDE, needed))
    sources = program_texts()
    for quoted in sorted(set(re.findall(r"「([^」]*)」", text))):
        # At the start or the end of a text of the program ("存档管理 ", " 关于 ").
        if not re.search('" *' + re.escape(quoted) + "|" + re.escape(quoted) + ' *"', sources):
            fault("%s quotes 「%s」, which the program does not show" % (GUIDE, quoted))


def link_line():
    """The program's link flags and libraries, as CMake wrote them for ninja."""
    ninja = open(os.path.join(ROOT, "build", "win", "build.ninja"), encoding="utf-8").read()
    block = re.search(r"^build Larderkeep\.exe: .*?\n((?:  .*\n)+)", ninja, re.M)
    if not block:
        sys.exit("check_dist: no link step of Larderkeep.exe in build/win/build.ninja")
    fields = dict(re.findall(r"^  (\w+) = (.*)$", block.group(1), re.M))
    return shlex.split(fields.get("LINK_FLAGS", "")), shlex.split(fields.get("LINK_LIBRARIES", ""))


def driver_libraries(flags):
    """-l libraries the compiler driver adds to a link with these flags (the static runtime)."""
    with tempfile.TemporaryDirectory() as tmp:
        run = subprocess.run(["x86_64-w64-mingw32-g++-posix"] + flags + ["-###", "-o", os.path.join(tmp, "x.exe"),
                              os.path.join(tmp, "x.o")], capture_output=True, text=True)
    collect = [l for l in run.stderr.splitlines() if "collect2" in l]
    if not collect:
        sys.exit("check_dist: the compiler driver showed no link command")
    return [t for t in shlex.split(collect[-1]) if t.startswith("-l")]


def licence_of(library):
    """The licence a library on the link line falls under; None when unknown."""
    base = os.path.basename(library)
    if base.startswith("liblk_"):
        return "Larderkeep"
    if base in DEPS:
        return DEPS[base]
    if library.startswith("-l"):
        name = "lib%s.a" % library[2:]
        path = subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-print-file-name=" + name],
                              capture_output=True, text=True).stdout.strip()
        path = os.path.realpath(path) if os.path.isabs(path) else path
        if path.startswith(GCC_LIBS):
            return "gcc-runtime"
        if path.startswith(MINGW_LIBS):
            return "mingw-w64"
    return None


def check_licences(names, read):
    flags, libraries = link_line()
    needed = {}
    for lib in libraries + driver_libraries(flags):
        if lib.startswith("-") and not lib.startswith("-l"):
            continue
        licence = licence_of(lib)
        if licence is None:
            fault("link line: %s has no known licence" % lib)
        else:
            needed.setdefault(licence, lib)
    for licence, lib in sorted(needed.items()):
        name = "licenses/%s.txt" % licence
        if name not in names:
            fault("%s is linked but %s is missing" % (lib, name))
        elif LICENCES[licence].encode() not in read(name):
            fault("%s does not read like the licence of %s" % (name, licence))
    return set("licenses/%s.txt" % l for l in needed)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if not re.fullmatch(r"Larderkeep-[0-9.]+-win7-11-x64\.zip", os.path.basename(sys.argv[1])):
        fault("%s: the name does not say win7-11-x64" % os.path.basename(sys.argv[1]))
    with zipfile.ZipFile(sys.argv[1]) as z:
        bad = z.testzip()
        if bad:
            fault("%s: damaged" % bad)
        infos = {stored_name(i): i for i in z.infolist()}
        read = lambda name: z.read(infos[name])
        names = set(infos)
        for need in ("Larderkeep.exe", GUIDE):
            if need not in names:
                fault("%s is missing" % need)
        if "Larderkeep.exe" in names:
            check_exe(read("Larderkeep.exe"))
        if GUIDE in names:
            check_guide(read(GUIDE))
        licences = check_licences(names, read)
        extra = names - {"Larderkeep.exe", GUIDE} - licences - {"licenses/Larderkeep.txt"}
        for name in sorted(extra):
            fault("%s: not expected in the zip" % name)
    for f in faults:
        print("check_dist: " + f, file=sys.stderr)
    if faults:
        sys.exit(1)
    print("check_dist: %s holds the program, the guide and %d licences" % (os.path.basename(sys.argv[1]),
                                                                           len(licences)))


main()
