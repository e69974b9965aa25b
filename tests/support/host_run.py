"""Runs the host program on a script for the end-to-end tests: the script,
the drawing dump and the transcript lie side by side under one stem."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest


class HostFailed(RuntimeError):
    """The host program exited with another status than expected or left no dump."""


# The host's exit status when a command of its script failed (an alert, an
# application's error, an unknown command).
SCRIPT_FAILED = 4


class HostRun:
    """What one host process left: the dump as bytes and the transcript."""

    def __init__(self, listing, transcript):
        self.listing = listing
        self.transcript = transcript

    def entities(self):
        return json.loads(self.listing)["entities"]


# The user a test runs the host as when it runs as root, which passes
# permission bits.
NOBODY = 65534


def unprivileged_prefix():
    """The prefix for run_host that makes permission bits count: () when the
    tests do not run as root, None when they do and setpriv is missing."""
    if os.geteuid() != 0:
        return ()
    if not shutil.which("setpriv"):
        return None
    return ("setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups")


def sanitized(program):
    """Whether PROGRAM was built with the address sanitizer, which cannot run
    within an address-space limit and keeps freed memory for a while."""
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


def run_host(cadhost, stem, lines, options, timeout=60, status=0, prefix=()):
    """Writes LINES as STEM.scr and runs CADHOST on it with OPTIONS; the dump
    and the transcript go to STEM.json and STEM.txt. STATUS is the exit
    status expected (SCRIPT_FAILED where the script meets an alert). PREFIX
    runs the host through another command (setpriv, to drop root)."""
    with open(stem + ".scr", "w") as f:
        f.write("\n".join(lines) + "\n")
    cmd = [*prefix, cadhost, "--script", stem + ".scr", "--dump", stem + ".json", "--transcript", stem + ".txt"] + options
    done = subprocess.run(cmd, capture_output=True, timeout=timeout)
    if done.returncode != status or not os.path.exists(stem + ".json"):
        raise HostFailed("cadhost exited %d: %s" % (done.returncode, done.stderr.decode(errors="replace")))
    with open(stem + ".json", "rb") as f:
        listing = f.read()
    with open(stem + ".txt", encoding="utf-8", errors="replace") as f:
        transcript = f.read()
    return HostRun(listing, transcript)


def lines_of(entities):
    """The LINE entities as (start, end) pairs in the plane."""
    return [(e["start"][:2], e["end"][:2]) for e in entities if e["type"] == "LINE"]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


# The exit status that ctest counts as a skipped test (SKIP_RETURN_CODE).
SKIPPED = 77


def skip(reason):
    """Ends the scenario as skipped, so that ctest says so with the reason."""
    print("SKIPPED: " + reason)
    sys.exit(SKIPPED)


def run_cases(names):
    """Runs the named cases (Class.test_name) of the running unittest script,
    or all of them: a failure exits 1, a skip without failures SKIPPED with
    its reason, as ctest needs to count it as skipped rather than passed."""
    loader = unittest.defaultTestLoader
    main = sys.modules["__main__"]
    suite = loader.loadTestsFromNames(names, main) if names else loader.loadTestsFromModule(main)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        skip("; ".join("%s: %s" % (test.id(), reason) for test, reason in result.skipped))


def run_scenario(scenarios, options, make_host, prefix):
    """Runs the scenario named on the command line on a host made in a fresh
    directory; OPTIONS are the command-line options the scenarios need."""
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(scenarios))
    for option in options:
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix=prefix)
    try:
        scenarios[args.scenario](make_host(args, root))
    except HostFailed as e:
        fail(str(e))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("ok")
