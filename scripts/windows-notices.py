#!/usr/bin/env python3
"""Writes THIRD-PARTY-NOTICES.txt of the Windows release: the notice of every library built into
tessel.exe, tessel-cli.exe and UnzDll.dll, each as Debian states it, in the copyright file of the
source package the Windows build fetched or of the MinGW-w64 package it links from. Windows' line
ends.

Usage: scripts/windows-notices.py BUILD OUTPUT    (BUILD: the Windows build folder, build-windows/)
"""
import glob
import os
import sys

build, output = sys.argv[1], sys.argv[2]
sources = os.path.join(build, "debian-sources")


def first(pattern):
    found = sorted(glob.glob(pattern))
    if not found:
        sys.exit(f"windows-notices: no {pattern}: build Tessel for Windows first")
    return found[0]


def text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def ppmd_lines(source):
    """The lines of the PPMd decoder's files that say whose code it is and that it is public domain."""
    lines = []
    for name in ("C/Ppmd8.c", "C/Ppmd8Dec.c"):
        for line in text(os.path.join(source, name)).splitlines()[:6]:
            if "Public domain" in line:
                lines.append(f"{name}: {line.strip(' /*:')}")
    return "\n".join(lines) + "\n"


# (library, where it is, what it is built into, the notice)
libraries = [
    ("libzip", "Debian source package libzip 1.7.3-1, debian/copyright and LICENSE",
     "UnzDll.dll, tessel-cli.exe",
     text(first(os.path.join(build, "libzip/source/debian/copyright"))) + "\n" +
     text(first(os.path.join(build, "libzip/source/LICENSE")))),
    ("zlib", "Debian package libz-mingw-w64-dev", "UnzDll.dll, tessel.exe, tessel-cli.exe",
     text(first("/usr/share/doc/libz-mingw-w64*/copyright"))),
    ("bzip2 (libbz2)", "Debian source package bzip2, debian/copyright",
     "UnzDll.dll, tessel.exe, tessel-cli.exe",
     text(first(os.path.join(sources, "bzip2/debian/copyright")))),
    ("liblzma", "Debian source package xz-utils, debian/copyright",
     "UnzDll.dll, tessel.exe, tessel-cli.exe",
     text(first(os.path.join(sources, "xz-utils/debian/copyright")))),
    ("Zstandard (libzstd)", "Debian source package libzstd, debian/copyright",
     "UnzDll.dll, tessel.exe, tessel-cli.exe",
     text(first(os.path.join(sources, "libzstd/debian/copyright")))),
    ("libarchive", "Debian source package libarchive, debian/copyright", "tessel.exe, tessel-cli.exe",
     text(first(os.path.join(sources, "libarchive/debian/copyright")))),
    ("PPMd (the LZMA SDK's PPMd variant I decoder)", "Debian source package 7zip, C/Ppmd8.c and C/Ppmd8Dec.c",
     "UnzDll.dll",
     "Public domain, no copyright claimed. The files say:\n\n" + ppmd_lines(os.path.join(sources, "7zip"))),
    ("MinGW-w64 runtime and winpthreads", "Debian package mingw-w64-x86-64-dev",
     "tessel.exe, tessel-cli.exe, UnzDll.dll",
     text("/usr/share/doc/mingw-w64-x86-64-dev/copyright")),
    ("GCC runtime libraries (libgcc, libstdc++)",
     "Debian package gcc-mingw-w64-base; the GCC Runtime Library Exception applies",
     "tessel.exe, tessel-cli.exe, UnzDll.dll",
     text("/usr/share/doc/gcc-mingw-w64-base/copyright")),
]

rule = "=" * 78
parts = [
    "Third-party notices of Tessel for Windows\n\n"
    "Tessel's own code is under the MIT licence (LICENSE.txt). The programs and the unzip module\n"
    "have these libraries built into them, each under its own licence; their notices follow, as\n"
    "Debian gives them.\n\n" +
    "".join(f"  {name}: {into}\n" for name, _, into, _ in libraries)
]
for name, origin, into, notice in libraries:
    parts.append(f"{rule}\n{name}\nBuilt into: {into}\nFrom: {origin}\n{rule}\n\n{notice.rstrip()}\n")
with open(output, "w", encoding="utf-8", newline="\r\n") as f:
    f.write("\n".join(parts))
