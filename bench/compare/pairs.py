#!/usr/bin/python3
"""Times two commands in interleaved pairs (A B A B ...) after one warm-up
run of each, so that a drift of the machine's speed touches both alike, and
reports the median wall time of each and the median of the ratios A/B taken
pair by pair, with their extremes, and the machine's load average (1 minute)
before and after. Both commands' output goes to /dev/null, diagnostics too.
   pairs.py [--pairs N] LABEL 'COMMAND A' 'COMMAND B'
Each command is one string split as a shell splits words (no shell runs it);
the output is one JSON line. Exit status 1 when a run failed."""
import json
import shlex
import statistics
import subprocess
import sys
import time


def run(argv):
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, done.returncode


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def main():
    args = sys.argv[1:]
    pairs = 5
    if args[:1] == ["--pairs"]:
        pairs, args = int(args[1]), args[2:]
    if len(args) != 3 or pairs < 1:
        print(__doc__, file=sys.stderr)
        return 2
    label, a, b = args[0], shlex.split(args[1]), shlex.split(args[2])
    load_before = load()
    run(a)
    run(b)
    times_a, times_b, failed = [], [], False
    for _ in range(pairs):
        for argv, times in ((a, times_a), (b, times_b)):
            seconds, code = run(argv)
            times.append(seconds)
            failed = failed or code != 0
    ratios = [x / y for x, y in zip(times_a, times_b)]
    print(json.dumps({
        "label": label, "pairs": pairs, "failed": failed,
        "a_s": round(statistics.median(times_a), 4), "b_s": round(statistics.median(times_b), 4),
        "ratio": round(statistics.median(ratios), 3),
        "ratio_min": round(min(ratios), 3), "ratio_max": round(max(ratios), 3),
        "load": [load_before, load()],
    }))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
