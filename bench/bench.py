#!/usr/bin/env python3
"""Times tessel-cli against the physical baseline of its job, on the same machine in the same run.

(a) tessel-cli apply (with backup)   (b) tessel-cli apply --no-backup
(c) baseline: copy the container to a new file, then unzip -p the update to /dev/null
(d) the same with the copy flushed to the disk (sync FILE), as a crash-safe rewrite must
(e) with --compare OTHER_CLI: that program's apply --no-backup, e.g. a build of an earlier version;
    --compare may be given more than once (e1, e2, ...)

Runs alternate (a, b, c, d, then b, c, d, a, ...); each figure is the median of the runs. Prints the
ratios of (b) to the flushing baseline (d) and to the non-flushing one (c), the same for (a), the CPU
time (user + system) of (b) and the peak resident memory, and the load average at the start and
the end of each case. Nothing here asserts anything.

bench.py --cli build/bin/tessel-cli --work DIR [--runs 5] [--scaling] [--only "2000 MB"] [--compare OTHER_CLI]...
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
    """Wall time, peak resident memory (MB) and CPU time (user + system) of one process."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=stdout, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if process.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(argv), process.returncode, error))
    return elapsed, usage.ru_maxrss / 1024, usage.ru_utime + usage.ru_stime


def reset(work):
    """Puts the pristine container back at mymod.gob (a link: the update never writes into it)."""
    for name in ("mymod.gob", "mymod.~go", "mymod.tmp", "copy.gob"):
        path = os.path.join(work, name)
        if os.path.exists(path):
            os.unlink(path)
    os.link(os.path.join(work, "original.gob"), os.path.join(work, "mymod.gob"))


def measure(cli, work, runs, compare=()):
    update, mod = os.path.join(work, "update.zip"), os.path.join(work, "mymod.gob")
    copy = ["cp", os.path.join(work, "original.gob"), os.path.join(work, "copy.gob")]
    kinds = {
        "a": lambda: [run([cli, "apply", update, mod])],
        "b": lambda: [run([cli, "apply", "--no-backup", update, mod])],
        "c": lambda: [run(copy), run(["unzip", "-p", update])],
        "d": lambda: [run(copy), run(["unzip", "-p", update]), run(["sync", os.path.join(work, "copy.gob")])],
    }
    for name, other in compare_kinds(compare):
        kinds[name] = lambda other=other: [run([other, "apply", "--no-backup", update, mod])]
    order = list(kinds)
    times = {k: [] for k in list(kinds) + ["cp", "unzip"]}
    cpu = {k: [] for k in kinds}
    memory = {k: 0.0 for k in kinds}
    for round_ in range(runs):
        shift = round_ % len(order)
        for kind in order[shift:] + order[:shift]:
            reset(work)
            subprocess.run(["sync"], check=True)  # start each run with no writes pending
            results = kinds[kind]()
            times[kind].append(sum(t for t, _, _ in results))
            cpu[kind].append(sum(c for _, _, c in results))
            if kind == "c":
                times["cp"].append(results[0][0])
                times["unzip"].append(results[1][0])
            memory[kind] = max(memory[kind], *(m for _, m, _ in results))
    reset(work)
    spread = {k: (max(v) - min(v)) / statistics.median(v) for k, v in times.items() if k in kinds}
    cpu_spread = {k: (min(v), max(v)) for k, v in cpu.items()}
    return ({k: statistics.median(v) for k, v in times.items()}, {k: statistics.median(v) for k, v in cpu.items()},
            memory, spread, cpu_spread)


def compare_kinds(compare):
    """The kinds of the other programs: e alone, or e1, e2, ..."""
    if len(compare) == 1:
        return [("e", compare[0])]
    return [("e%d" % (i + 1), other) for i, other in enumerate(compare)]


def make_data(work, *options):
    subprocess.run([sys.executable, os.path.join(HERE, "make_data.py"), work, *options], check=True)


def size_mb(path):
    return os.path.getsize(path) / 1_000_000


COLUMNS = [("gob MB", "%6.0f"), ("zip MB", "%6.0f"), ("a s", "%6.2f"), ("b s", "%6.2f"), ("c s", "%6.2f"),
           ("cp s", "%6.2f"), ("unz s", "%6.2f"), ("d s", "%6.2f"), ("b/d", "%6.2f"), ("b/c", "%6.2f"),
           ("a/d", "%6.2f"), ("a/c", "%6.2f"), ("b cpu", "%6.2f"), ("b RSS", "%6.1f"), ("c RSS", "%6.1f"),
           ("spread", "%6.2f")]
def compare_columns(name):
    return [(name + " s", "%6.2f"), (name + "/d", "%6.2f"), (name + "/c", "%6.2f"), (name + " cpu", "%6.2f"),
            (name + " RSS", "%6.1f")]


def header(compare):
    columns = list(COLUMNS)
    for name, _ in compare_kinds(compare):
        columns += compare_columns(name)
    print("%-36s " % "case" + " ".join("%6s" % name for name, _ in columns) + "  load", flush=True)


def report(label, work, times, cpu, memory, spread, cpu_spread, load):
    values = [size_mb(os.path.join(work, "original.gob")), size_mb(os.path.join(work, "update.zip")),
              times["a"], times["b"], times["c"], times["cp"], times["unzip"], times["d"], times["b"] / times["d"],
              times["b"] / times["c"], times["a"] / times["d"], times["a"] / times["c"], cpu["b"], memory["b"],
              memory["c"], max(spread.values())]
    columns = list(COLUMNS)
    others = sorted(k for k in times if k.startswith("e"))
    for name in others:
        values += [times[name], times[name] / times["d"], times[name] / times["c"], cpu[name], memory[name]]
        columns += compare_columns(name)
    print("%-36s " % label + " ".join(fmt % v for (_, fmt), v in zip(columns, values)) +
          "  %.2f-%.2f" % load, flush=True)
    print("%-36s " % "  cpu min-max" + " ".join("%s %.2f-%.2f" % (k, *cpu_spread[k]) for k in ["b"] + others),
          flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--scaling", action="store_true", help="also 50/500/2000 MB and one 1 GB entry")
    parser.add_argument("--compare", action="append", default=[],
                        help="another tessel-cli, timed as (e) in the same alternation (repeatable)")
    parser.add_argument("--only", action="append", help="only the cases whose label starts with this (repeatable)")
    args = parser.parse_args()

    cases = [("500 MB, 6000 entries, 800 updates", ["--container-mb", "500"])]
    if args.scaling or args.only:
        cases = [("50 MB, 600 entries, 800 updates", ["--container-mb", "50", "--entries", "600"]),
                 cases[0],
                 ("2000 MB, 24000 entries, 800 updates", ["--container-mb", "2000", "--entries", "24000"]),
                 ("50 MB + one 1 GB update entry", ["--container-mb", "50", "--entries", "600",
                                                      "--big-entry-mb", "1000"])]
    if args.only:
        cases = [case for case in cases if any(case[0].startswith(prefix) for prefix in args.only)]
    compare = [os.path.abspath(other) for other in args.compare]
    header(compare)
    for label, options in cases:
        work = os.path.join(args.work, "case")
        os.makedirs(work, exist_ok=True)
        try:
            make_data(work, *options)
            load_before = os.getloadavg()[0]
            results = measure(os.path.abspath(args.cli), work, args.runs, compare)
            report(label, work, *results, (load_before, os.getloadavg()[0]))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print("spread: (slowest - fastest) / median of the noisiest kind; cpu: user + system seconds; "
          "load: 1-minute load average at the start and the end of the case")


if __name__ == "__main__":
    main()
