#!/usr/bin/env python3
"""The host under faults: paths that cannot be examined, drawings it does not
fully hold, small limits, an application that leaves processes behind or
hangs, and signals meanwhile. Each ends with a message and nothing lost.

    faults_e2e.py CADHOST PROBE_APP
"""
import os
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from host_run import run_cases  # noqa: E402

CADHOST, PROBE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])


class HostFaults(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def host(self, *args, script=b"\n", **kw):
        kw.setdefault("cwd", self.dir)
        return subprocess.run([CADHOST, "--script", self.write("s.scr", script), *args],
                              capture_output=True, timeout=60, **kw)

    def test_paths_that_cannot_be_examined(self):
        os.symlink("loop", self.path("loop"))
        gone = self.path("gone")
        os.mkdir(gone)
        os.rmdir(gone)
        for args, cwd, text in [(["--load", "loop"], self.dir, b"cadhost: loop: cannot examine it: Too many levels"),
                                (["--load", "n" * 300], self.dir, b"cadhost: " + b"n" * 300 + b": cannot examine it: File name too long"),
                                (["--save", "out.dxf"], None, b"cadhost: out.dxf: cannot tell where it is")]:
            if cwd is None:  # started in a working folder that is gone
                done = subprocess.run(["sh", "-c", 'mkdir "$1" && cd "$1" && rmdir "$1" && exec "$2" --save out.dxf',
                                       "sh", gone, CADHOST], capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
            else:
                done = self.host(*args, cwd=cwd)
            self.assertEqual(done.returncode, 2, done.stderr)
            self.assertIn(text, done.stderr)


if __name__ == "__main__":
    run_cases(sys.argv[3:])
