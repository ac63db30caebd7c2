#!/usr/bin/env python3
"""Times tessel-cli's apply of an update of each compression method against the archivers that
unpack the same archive, in the same run on the same machine.

For each method (Deflate, Deflate64, BZip2, LZMA, PPMd, XZ made by 7-Zip at level 5; Zstandard
frames made by the zstd tool and put into a ZIP archive as the methods tests do) an update of
--size bytes (entries of 2.5 MB, half text-like, half half-random) is applied to a small container
with tessel-cli apply --no-backup, and compared with:
  7z x (its default threads) and 7z x -mmt1 of the same archive, extracting to the same file system;
  for Zstandard: zstd -d -T1 of the same frames (7-Zip reads no Zstandard ZIP entries).
Each archive is made once and copied to every place (--places: shm is /dev/shm, disk is
--disk-dir); each place and each CPU set (--cpus: "all", or CPU numbers for taskset -c, "0+1" for
several) is a case. Runs alternate between the programs; each figure is the median. On disk
tessel-cli flushes the new container to the disk before putting it in place (crash safety); the
archivers do not flush what they extract.
Prints the times, the ratios of tessel-cli to each baseline and tessel-cli's peak resident memory.
Nothing here asserts anything; timings are noisy when other work runs on the machine.

methods.py --cli build/bin/tessel-cli [--size 200MB] [--runs 3] [--methods Deflate,LZMA]
           [--places shm,disk] [--disk-dir DIR] [--cpus all,0]
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "methods"))
import gobfile  # noqa: E402
import make_archives  # noqa: E402

ENTRY = 2_500_000
SEVEN_ZIP = ["Deflate", "Deflate64", "BZip2", "LZMA", "PPMd", "XZ"]
METHODS = SEVEN_ZIP + ["Zstandard"]
WORDS = ("wall floor door lift crate torch jedi saber blaster stormtrooper kyle jan katarn ship hangar "
         "bridge switch lava water sky rock metal glass panel grate beam the of and to in level sector").split()


def parse_size(text):
    text = text.strip().upper()
    for suffix, factor in (("GB", 10**9), ("MB", 10**6), ("KB", 10**3)):
        if text.endswith(suffix):
            return int(float(text[: -len(suffix)]) * factor)
    return int(text)


def make_files(folder, size):
    """Entries of 2.5 MB: even ones text-like, odd ones half random bytes, half text, in 4 kB pieces."""
    rng = random.Random(20261217)
    text = " ".join(rng.choice(WORDS) for _ in range(600_000)).encode()
    names = []
    for i in range(max(2, size // ENTRY)):
        out = bytearray()
        while len(out) < ENTRY:
            start = rng.randrange(len(text) - 8192)
            if i % 2 and rng.random() < 0.5:
                out += rng.randbytes(4096)
            else:
                out += text[start:start + 4096]
        name = "e%03d.%s" % (i, "txt" if i % 2 == 0 else "bin")
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes(out[:ENTRY]))
        names.append(name)
    return names


def make_update(method, files, names, target, frames):
    if method in SEVEN_ZIP:
        subprocess.run(["7z", "a", "-tzip", "-bd", "-bso0", "-bsp0", "-mx=5", "-mm=" + method, target, *names],
                       cwd=files, check=True)
        return
    # Zstandard: each file compressed by the zstd tool (its default level) and put into a ZIP archive.
    entries = []
    os.makedirs(frames, exist_ok=True)
    for name in names:
        with open(os.path.join(files, name), "rb") as f:
            data = f.read()
        compressed = subprocess.run(["zstd", "-q", "-c", "-T0"], input=data, stdout=subprocess.PIPE,
                                    check=True).stdout
        with open(os.path.join(frames, name + ".zst"), "wb") as f:
            f.write(compressed)
        entries.append((name, 93, compressed, data))
    make_archives.assemble(target, entries)


def run(argv):
    """Wall time and peak resident memory (MB) of one process."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed: %s" % (" ".join(argv), error))
    return elapsed, usage.ru_maxrss / 1024


def measure(cli, work, method, runs, prefix):
    update, mod, out = (os.path.join(work, n) for n in ("update.zip", "mymod.gob", "out"))
    frames = os.path.join(work, "frames")

    def fresh():
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        if os.path.exists(mod):
            os.unlink(mod)
        shutil.copyfile(os.path.join(work, "original.gob"), mod)

    # The peak memory through /usr/bin/time: the rusage of a child forked from this script would
    # count the script's own pages resident before the exec.
    rss_file = os.path.join(work, "rss.txt")

    def tessel():
        elapsed, _ = run(prefix + ["/usr/bin/time", "-f", "%M", "-o", rss_file, cli, "apply", "--no-backup", update,
                                   mod])
        with open(rss_file) as f:
            return elapsed, int(f.read().split()[-1]) / 1024

    kinds = {"tessel": tessel}
    if method == "Zstandard":
        zst = sorted(os.path.join(frames, n) for n in os.listdir(frames))
        kinds["zstd -T1"] = lambda: run(prefix + ["zstd", "-q", "-d", "-T1", "-f", "--output-dir-flat", out] + zst)
    else:
        kinds["7z x"] = lambda: run(prefix + ["7z", "x", "-y", "-bd", "-bso0", "-bsp0", "-o" + out, update])
        kinds["7z x -mmt1"] = lambda: run(prefix + ["7z", "x", "-y", "-bd", "-bso0", "-bsp0", "-mmt1", "-o" + out,
                                                    update])
    order = list(kinds)
    times = {k: [] for k in kinds}
    memory = 0.0
    for round_ in range(runs):
        shift = round_ % len(order)
        for kind in order[shift:] + order[:shift]:
            fresh()
            subprocess.run(["sync"], check=True)
            elapsed, rss = kinds[kind]()
            times[kind].append(elapsed)
            if kind == "tessel":
                memory = max(memory, rss)
    fresh()
    return {k: statistics.median(v) for k, v in times.items()}, memory


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--size", default="200MB")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--methods", default=",".join(METHODS))
    parser.add_argument("--places", default="shm,disk")
    parser.add_argument("--disk-dir", default=os.path.join(HERE, "..", "build-bench"))
    parser.add_argument("--cpus", default="all,0", help='"all", or CPU lists for taskset -c, comma-separated')
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    size = parse_size(args.size)
    methods = [m for m in args.methods.split(",") if m]
    cpus = [c for c in args.cpus.split(",") if c]

    print("%-10s %-5s %-4s %8s %8s %8s %8s %8s %8s %8s  load" %
          ("method", "place", "cpus", "zip MB", "tessel", "7z x", "7z mmt1", "t/7z", "t/mmt1", "RSS MB"), flush=True)
    places = {}
    source = tempfile.mkdtemp(prefix="tessel-methods-source-", dir="/dev/shm")
    try:
        for place in args.places.split(","):
            base = "/dev/shm" if place == "shm" else args.disk_dir
            os.makedirs(base, exist_ok=True)
            places[place] = tempfile.mkdtemp(prefix="tessel-methods-", dir=base)
        files = os.path.join(source, "files")
        os.makedirs(files)
        names = make_files(files, size)
        with open(os.path.join(source, "original.gob"), "wb") as f:
            f.write(gobfile.gob((b"mat\\keep%02d.mat" % i, bytes([i]) * 1000) for i in range(10)))
        for method in methods:
            # Each archive is made once and copied to every place.
            update, frames = os.path.join(source, "update.zip"), os.path.join(source, "frames")
            if os.path.exists(update):
                os.unlink(update)
            shutil.rmtree(frames, ignore_errors=True)
            make_update(method, files, names, update, frames)
            zip_mb = os.path.getsize(update) / 1e6
            for place, work in places.items():
                shutil.copyfile(update, os.path.join(work, "update.zip"))
                shutil.copyfile(os.path.join(source, "original.gob"), os.path.join(work, "original.gob"))
                shutil.rmtree(os.path.join(work, "frames"), ignore_errors=True)
                if os.path.isdir(frames):
                    shutil.copytree(frames, os.path.join(work, "frames"))
                for cpu in cpus:
                    prefix = [] if cpu == "all" else ["taskset", "-c", cpu.replace("+", ",")]
                    load = os.getloadavg()[0]
                    times, memory = measure(cli, work, method, args.runs, prefix)
                    t = times["tessel"]
                    if method == "Zstandard":
                        other, single = float("nan"), times["zstd -T1"]
                    else:
                        other, single = times["7z x"], times["7z x -mmt1"]
                    label = "all" if cpu == "all" else "c" + cpu
                    print("%-10s %-5s %-4s %8.1f %8.2f %8.2f %8.2f %8.2f %8.2f %8.1f  %.2f-%.2f" %
                          (method, place, label, zip_mb, t, other, single, t / other, t / single, memory, load,
                           os.getloadavg()[0]), flush=True)
    finally:
        shutil.rmtree(source, ignore_errors=True)
        for work in places.values():
            shutil.rmtree(work, ignore_errors=True)
    print("times: median seconds of alternating runs; t/7z and t/mmt1: tessel-cli apply --no-backup over "
          "7z x (default threads) and 7z x -mmt1 (for Zstandard: the mmt1 column is zstd -d -T1); "
          "RSS: tessel-cli's peak resident memory; load: 1-minute load average at the start and end")


if __name__ == "__main__":
    main()
