#!/usr/bin/env python3
"""plt2dxf when paths, the temporary folder or the machine's limits fail it:
each a message with its reason and an exit status, never an abort, and
nothing left for the user to clean.

    faults_test.py BUILD_DIR
"""
import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from host_run import run_cases, unprivileged_prefix  # noqa: E402

BUILD = sys.argv[1]
PLT2DXF = os.path.abspath(os.path.join(BUILD, "bin", "plt2dxf"))
LINE = b"PA0,0;PD400,0;"


def run(*args, tmp, cwd=None, prefix=(), preexec_fn=None):
    return subprocess.run([*prefix, PLT2DXF, *args], capture_output=True, text=True, cwd=cwd,
                          env=dict(os.environ, TMPDIR=tmp), preexec_fn=preexec_fn, timeout=120)


class Faults(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.tmp = os.path.join(self.root, "tmp")
        os.mkdir(self.tmp)
        self.plot = os.path.join(self.root, "a.plt")
        with open(self.plot, "wb") as f:
            f.write(LINE)

    def tearDown(self):
        self.dir.cleanup()

    def test_outputs_that_cannot_be_examined_are_usage_errors(self):
        os.symlink("loop.dxf", os.path.join(self.root, "loop.dxf"))
        long_name = os.path.join(self.root, "n" * 300, "a.dxf")
        for args, path, reason in [(["-o", "loop.dxf"], "loop.dxf", "Too many levels of symbolic links"),
                                   (["--preview", "loop.dxf"], "loop.dxf", "Too many levels of symbolic links"),
                                   (["-o", long_name], long_name, "File name too long")]:
            r = run(*args, "a.plt", tmp=self.tmp, cwd=self.root)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn("plt2dxf: %s: cannot examine it: %s\n" % (path, reason), r.stderr)
        self.assertEqual(sorted(os.listdir(self.root)), ["a.plt", "loop.dxf", "tmp"])

    @unittest.skipIf(unprivileged_prefix() is None, "root, and no setpriv to drop root")
    def test_folder_on_the_way_that_may_not_be_searched(self):
        os.chmod(self.root, 0o755)
        os.chmod(self.tmp, 0o777)
        locked = os.path.join(self.root, "locked")
        os.mkdir(locked, 0o700)
        out = os.path.join(locked, "sub", "a.dxf")
        r = run("-o", out, self.plot, tmp=self.tmp, prefix=unprivileged_prefix())
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn("plt2dxf: %s: cannot examine it: Permission denied\n" % out, r.stderr)

    def test_temporary_folder_missing_or_not_a_folder(self):
        for tmp, reason in [(os.path.join(self.root, "none"), "No such file or directory"),
                            (self.plot, "Not a directory")]:
            r = run(self.plot, tmp=tmp)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn("a.plt: FAILED: cannot make a working folder in %s: %s\n" % (tmp, reason), r.stderr)
        self.assertEqual(sorted(os.listdir(self.root)), ["a.plt", "tmp"])

    def test_no_file_may_grow(self):
        # the signal of a file past the limit keeps its default: plt2dxf itself copes
        r = run(self.plot, tmp=self.tmp, preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0)))
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertRegex(r.stderr, r"a\.plt: FAILED: cannot write the import script in .*: "
                                   r"File too large \(the file-size limit is 0 bytes\)\n")
        self.assertEqual(sorted(os.listdir(self.root)), ["a.plt", "tmp"])
        self.assertEqual(os.listdir(self.tmp), [])

    def test_out_of_memory_is_a_clean_failure(self):
        with open(PLT2DXF, "rb") as f:
            if b"AddressSanitizer" in f.read():
                self.skipTest("the address sanitizer cannot run within an address-space limit")
        for mb in (15, 20, 25):
            r = run("--preview", "a.png", "a.plt", tmp=self.tmp, cwd=self.root,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (mb << 20, mb << 20)))
            if r.returncode == 0:
                self.assertEqual(sorted(os.listdir(self.root)), ["a.dxf", "a.plt", "a.png", "tmp"])
            else:
                self.assertEqual(r.returncode, 1, (mb, r.stderr))
                self.assertRegex(r.stderr, r"^(\[1/1\] a\.plt: FAILED: out of memory\n.*|plt2dxf: out of memory\n)$", mb)
                self.assertEqual(sorted(os.listdir(self.root)), ["a.plt", "tmp"], mb)
            self.assertEqual(os.listdir(self.tmp), [], mb)


if __name__ == "__main__":
    run_cases(sys.argv[2:])
