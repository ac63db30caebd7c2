#!/usr/bin/env python3
"""Applying a solid 7z update against 7-Zip decoding the same archive on one thread.

Makes an update of ENTRIES files (half text-like, half half-random), packs it as one solid 7z
archive with 7-Zip (level 5, LZMA2 unless --method says otherwise), then times, alternating, in
the work folder's file system:
  7z x -mmt1   extracting the archive (decoding it once, writing every file);
  tessel-cli apply --no-backup   applying it to a small container (decoding it once, writing the
               container).
Prints the median of each and the ratio tessel / 7z. The figure the archive readers are held to
is at most 1.3.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from gobfile import gob  # noqa: E402


def make_files(folder, entries, entry_size):
    rnd = random.Random(7)
    words = [bytes(rnd.choice(b"etaoinshrdlucmfwyp") for _ in range(rnd.randint(2, 9))) for _ in range(5000)]
    os.makedirs(os.path.join(folder, "mats"))
    for i in range(entries):
        if i % 2 == 0:
            out = bytearray()
            while len(out) < entry_size:
                out += b" ".join(rnd.choices(words, k=400)) + b"\n"
            data = bytes(out[:entry_size])
        else:
            half = os.urandom(entry_size // 2)
            data = bytes(b & 0x3F for b in half) + os.urandom(entry_size - entry_size // 2)
        with open(os.path.join(folder, f"mats/file{i:03}.mat" if i % 3 else f"file{i:03}.cog"), "wb") as f:
            f.write(data)


def timed(argv, cwd=None):
    start = time.perf_counter()
    subprocess.run(argv, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--entries", type=int, default=80)
    parser.add_argument("--entry-mb", type=float, default=2.5)
    parser.add_argument("--method", default="LZMA2", help="7-Zip's -m0 (LZMA2, LZMA, PPMd, BZip2, ...)")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    source = os.path.join(work, "source")
    make_files(source, args.entries, int(args.entry_mb * 1024 * 1024))
    archive = os.path.join(work, "update.7z")
    subprocess.run(["7z", "a", "-t7z", "-bd", "-bso0", "-bsp0", "-mx=5", "-ms=on", f"-m0={args.method}", archive, "."],
                   cwd=source, check=True)
    shutil.rmtree(source)
    container = os.path.join(work, "mod.gob")
    pristine = gob([(b"keep.cog", b"kept" * 256)])
    extracted = os.path.join(work, "x")

    seven, tessel = [], []
    for _ in range(args.runs):
        shutil.rmtree(extracted, ignore_errors=True)
        seven.append(timed(["7z", "x", "-mmt1", "-y", "-bd", "-o" + extracted, archive]))
        shutil.rmtree(extracted, ignore_errors=True)
        with open(container, "wb") as f:
            f.write(pristine)
        tessel.append(timed([os.path.abspath(args.cli), "apply", "--no-backup", archive, container]))
    shutil.rmtree(work, ignore_errors=True)

    size = args.entries * args.entry_mb
    a, b = statistics.median(seven), statistics.median(tessel)
    print(f"solid 7z, {args.method}, {args.entries} files, {size:.0f} MB, {args.runs} alternating runs, "
          f"in {os.path.dirname(work) or '.'}")
    print(f"  7z x -mmt1        {a:7.2f} s  (spread {min(seven):.2f}-{max(seven):.2f})")
    print(f"  tessel-cli apply  {b:7.2f} s  (spread {min(tessel):.2f}-{max(tessel):.2f})")
    print(f"  ratio tessel / 7z {b / a:7.2f}   (held to at most 1.3)")


if __name__ == "__main__":
    main()
