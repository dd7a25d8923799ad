#!/usr/bin/python3
"""Builds the release zip: build/Larderkeep-<version>-win7-11-x64.zip (it runs on 64-bit
Windows 7 SP1 to 11).

  scripts/dist.py            (from the repository root; prints the zip's path)

The zip holds
  Larderkeep.exe             the program, stripped (the launcher and the skin engine travel inside)
  使用说明.txt               the players' guide, from docs/guide-zh.txt, as GBK with CR LF
  licenses/*.txt             the licence of every library linked into the program, taken from
                             the Debian source packages in build/deps/src and from the MinGW-w64
                             packages' copyright files, and our own (docs/LICENSE-Larderkeep.txt)

Names that are not ASCII are stored in GBK, as Chinese Windows and its archivers read them
without the UTF-8 flag, together with an Info-ZIP Unicode path field carrying the UTF-8 name
for archivers that understand it.
"""
import glob
import io
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUIDE_NAME = "使用说明.txt"


def version():
    text = open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8").read()
    major = re.search(r"set\(LK_VERSION_MAJOR (\d+)\)", text).group(1)
    minor = re.search(r"set\(LK_VERSION_MINOR (\d+)\)", text).group(1)
    return "%s.%s" % (major, minor)


def crlf(text):
    return text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n")


def from_tarball(package, *patterns):
    """The files of a Debian source package's upstream tarball whose paths (below the top
    folder) match the patterns, in pattern order, as text."""
    found = sorted(glob.glob(os.path.join(ROOT, "build", "deps", "src", package + "_*.orig.tar.*")))
    found = [f for f in found if not f.endswith(".asc")]
    if not found:
        sys.exit("dist: no source package %s in build/deps/src (run make deps)" % package)
    with tarfile.open(found[-1]) as tar:
        members = {m.name.split("/", 1)[1]: m for m in tar.getmembers() if "/" in m.name and m.isfile()}
        texts = []
        for p in patterns:
            if p not in members:
                sys.exit("dist: %s has no %s" % (os.path.basename(found[-1]), p))
            texts.append(tar.extractfile(members[p]).read().decode("utf-8", "replace"))
    return texts


def minizip_licence():
    info, header = from_tarball("zlib", "contrib/minizip/MiniZip64_info.txt", "contrib/minizip/unzip.h")
    # The licence is the head comment of unzip.h, up to its list of changes.
    head = header.split("*/", 1)[0].lstrip("/* ")
    head = head.split("Changes", 1)[0].rstrip(" -\n")
    return head + "\n\n" + "-" * 70 + "\n\n" + info


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def licences():
    """licenses/<name>.txt: (text, encoding)."""
    zlib_lic, = from_tarball("zlib", "LICENSE")
    png, = from_tarball("libpng1.6", "LICENSE")
    jpeg, ijg = from_tarball("libjpeg-turbo", "LICENSE.md", "README.ijg")
    curl, = from_tarball("curl", "COPYING")
    archive, = from_tarball("libarchive", "COPYING")
    return {
        "zlib": (zlib_lic, "utf-8"),
        "minizip": (minizip_licence(), "utf-8"),
        "libpng": (png, "utf-8"),
        "libjpeg-turbo": (jpeg + "\n\n" + "-" * 70 + "\n\n" + ijg, "utf-8"),
        "curl": (curl, "utf-8"),
        "libarchive": (archive, "utf-8"),
        # The static runtime: the C runtime start-up, import libraries and winpthreads of
        # MinGW-w64, and GCC's libgcc and libstdc++ (GPL with the runtime library exception).
        "mingw-w64": (read("/usr/share/doc/mingw-w64-x86-64-dev/copyright"), "utf-8"),
        "gcc-runtime": (read("/usr/share/doc/gcc-mingw-w64-base/copyright"), "utf-8"),
        "Larderkeep": (read(os.path.join(ROOT, "docs", "LICENSE-Larderkeep.txt")), "gbk"),
    }


class ArchiveName(zipfile.ZipInfo):
    """A zip entry whose name is stored in GBK, without the UTF-8 flag."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("gbk"), self.flag_bits & ~0x800


def entry(name, when):
    info = ArchiveName(name, date_time=when)
    info.create_system = 0  # MS-DOS: readers take the name in the system's code page
    info.external_attr = 0x20  # archive
    info.compress_type = zipfile.ZIP_DEFLATED
    if not name.isascii():
        gbk = name.encode("gbk")
        utf8 = name.encode("utf-8")
        body = bytes([1]) + zlib.crc32(gbk).to_bytes(4, "little") + utf8
        info.extra = (0x7075).to_bytes(2, "little") + len(body).to_bytes(2, "little") + body
    return info


def stripped(exe):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "Larderkeep.exe")
        subprocess.run(["x86_64-w64-mingw32-strip", "-o", out, exe], check=True)
        with open(out, "rb") as f:
            return f.read()


def main():
    exe = os.path.join(ROOT, "build", "win", "Larderkeep.exe")
    if not os.path.isfile(exe):
        sys.exit("dist: %s is missing; run make build-win first" % exe)
    files = [("Larderkeep.exe", stripped(exe))]
    files.append((GUIDE_NAME, crlf(read(os.path.join(ROOT, "docs", "guide-zh.txt"))).encode("gbk")))
    for name, (text, encoding) in sorted(licences().items()):
        files.append(("licenses/%s.txt" % name, crlf(text).encode(encoding)))

    out = os.path.join(ROOT, "build", "Larderkeep-%s-win7-11-x64.zip" % version())
    when = time.localtime()[:6]
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for name, data in files:
            z.writestr(entry(name, when), data, compresslevel=9)
    os.replace(tmp, out)
    print(out)


main()
