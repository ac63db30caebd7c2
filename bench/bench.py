#!/usr/bin/env python3
"""Times tessel-cli against the physical baseline of its job, on the same machine in the same run.

(a) tessel-cli apply (with backup)   (b) tessel-cli apply --no-backup
(c) baseline: copy the container to a new file, then unzip -p the update to /dev/null
(d) the same with the copy flushed to the disk (sync FILE), as a crash-safe rewrite must

Runs alternate (a, b, c, then b, c, a, ...); each figure is the median of the runs. Prints the ratios
a/c and b/c and the peak resident memory of each. Nothing here asserts anything.

bench.py --cli build/bin/tessel-cli --work DIR [--runs 5] [--scaling]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(argv, stdout=subprocess.DEVNULL):
    """Wall time and peak resident memory (MB) of one process."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=stdout, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if process.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(argv), process.returncode, error))
    return elapsed, usage.ru_maxrss / 1024


def reset(work):
    """Puts the pristine container back at mymod.gob (a link: the update never writes into it)."""
    for name in ("mymod.gob", "mymod.~go", "mymod.tmp", "copy.gob"):
        path = os.path.join(work, name)
        if os.path.exists(path):
            os.unlink(path)
    os.link(os.path.join(work, "original.gob"), os.path.join(work, "mymod.gob"))


def measure(cli, work, runs):
    update, mod = os.path.join(work, "update.zip"), os.path.join(work, "mymod.gob")
    kinds = {
        "a": lambda: [run([cli, "apply", update, mod])],
        "b": lambda: [run([cli, "apply", "--no-backup", update, mod])],
        "c": lambda: [run(["cp", os.path.join(work, "original.gob"), os.path.join(work, "copy.gob")]),
                      run(["unzip", "-p", update])],
        "d": lambda: [run(["cp", os.path.join(work, "original.gob"), os.path.join(work, "copy.gob")]),
                      run(["unzip", "-p", update]), run(["sync", os.path.join(work, "copy.gob")])],
    }
    order = ["a", "b", "c", "d"]
    times = {k: [] for k in list(kinds) + ["cp", "unzip"]}
    memory = {k: 0.0 for k in kinds}
    for round_ in range(runs):
        for kind in order[round_ % 4:] + order[:round_ % 4]:
            reset(work)
            subprocess.run(["sync"], check=True)  # start each run with no writes pending
            results = kinds[kind]()
            times[kind].append(sum(t for t, _ in results))
            if kind == "c":
                times["cp"].append(results[0][0])
                times["unzip"].append(results[1][0])
            memory[kind] = max(memory[kind], *(m for _, m in results))
    reset(work)
    return {k: statistics.median(v) for k, v in times.items()}, memory


def make_data(work, *options):
    subprocess.run([sys.executable, os.path.join(HERE, "make_data.py"), work, *options], check=True)


def size_mb(path):
    return os.path.getsize(path) / 1_000_000


def report(label, work, times, memory):
    print("%-36s %6.0f %6.0f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %7.1f %7.1f" % (
        label, size_mb(os.path.join(work, "original.gob")), size_mb(os.path.join(work, "update.zip")),
        times["a"], times["b"], times["c"], times["cp"], times["unzip"], times["d"], times["a"] / times["c"],
        times["b"] / times["c"], times["a"] / times["d"], memory["a"], memory["c"]), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--scaling", action="store_true", help="also 50/500/2000 MB and one 1 GB entry")
    args = parser.parse_args()

    cases = [("500 MB, 6000 entries, 800 updates", ["--container-mb", "500"])]
    if args.scaling:
        cases = [("50 MB, 600 entries, 800 updates", ["--container-mb", "50", "--entries", "600"]),
                 cases[0],
                 ("2000 MB, 24000 entries, 800 updates", ["--container-mb", "2000", "--entries", "24000"]),
                 ("50 MB + one 1 GB update entry", ["--container-mb", "50", "--entries", "600",
                                                      "--big-entry-mb", "1000"])]
    print("%-36s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %7s %7s" % (
        "case", "gob MB", "zip MB", "a s", "b s", "c s", "cp s", "unz s", "d s", "a/c", "b/c", "a/d", "a RSS", "c RSS"))
    for label, options in cases:
        work = os.path.join(args.work, "case")
        os.makedirs(work, exist_ok=True)
        try:
            make_data(work, *options)
            times, memory = measure(os.path.abspath(args.cli), work, args.runs)
            report(label, work, times, memory)
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
