#!/usr/bin/python3
"""Runs a command and reports its wall time and the peak memory of every
process of its tree: each process's own peak (VmHWM, sampled from /proc
until it ends) and the largest sum of resident memory seen at one moment.
With --runs N the command runs N more times unsampled, and the time
reported is the best of those: the sampler costs time of its own, and
single wall times on a shared machine move by a factor of two.
   peaks.py [--runs N] OUT.json COMMAND..."""
import json
import os
import subprocess
import sys
import time

INTERVAL = 0.01


def children_of(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def status_kb(pid):
    """(name, VmHWM kB, VmRSS kB) of a live process, or None."""
    try:
        with open(f"/proc/{pid}/status") as f:
            fields = dict(line.split(":", 1) for line in f if ":" in line)
    except OSError:
        return None
    def kb(key):
        return int(fields.get(key, "0 kB").split()[0])
    return fields["Name"].strip(), kb("VmHWM"), kb("VmRSS")


def best_time(command, runs):
    """The shortest wall time of runs unsampled runs, or None for none."""
    best = None
    for _ in range(runs):
        start = time.monotonic()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        took = time.monotonic() - start
        best = took if best is None else min(best, took)
    return best


def main():
    args = sys.argv[1:]
    runs = 0
    if args[:1] == ["--runs"]:
        runs, args = int(args[1]), args[2:]
    out_path, command = args[0], args[1:]
    start = time.monotonic()
    root = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peaks = {}  # pid -> [name, peak kB]
    together = 0
    while root.poll() is None:
        seen, todo, rss = set(), [root.pid], 0
        while todo:
            pid = todo.pop()
            if pid in seen:
                continue
            seen.add(pid)
            st = status_kb(pid)
            if st is None:
                continue
            name, hwm, now = st
            entry = peaks.setdefault(pid, [name, 0])
            entry[0] = name  # after exec the name changes
            entry[1] = max(entry[1], hwm)
            rss += now
            todo.extend(children_of(pid))
        together = max(together, rss)
        time.sleep(INTERVAL)
    seconds = time.monotonic() - start
    if root.returncode == 0 and runs > 0:
        seconds = best_time(command, runs)
    result = {
        "seconds": round(seconds, 3),
        "timed_runs": runs if root.returncode == 0 else 0,
        "exit": root.returncode,
        "processes": [{"pid": p, "name": n, "peak_mb": round(k / 1024, 1)} for p, (n, k) in sorted(peaks.items())],
        "peak_sum_mb": round(sum(k for _, k in peaks.values()) / 1024, 1),
        "together_mb": round(together / 1024, 1),
    }
    with open(out_path, "w") as f:
        json.dump(result, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
