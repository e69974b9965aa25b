#!/usr/bin/env python3
"""plt2dxf when paths, the temporary folder or the machine's limits fail it:
each a message with its reason and an exit status, never an abort, and
nothing left for the user to clean.

    faults_test.py BUILD_DIR
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from host_run import run_cases, sanitized, unprivileged_prefix  # noqa: E402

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
    def test_folders_that_may_not_be_searched_or_written(self):
        os.chmod(self.root, 0o755)
        os.chmod(self.tmp, 0o777)
        locked = os.path.join(self.root, "locked")
        os.mkdir(locked, 0o755)
        out = os.path.join(locked, "sub", "a.dxf")
        os.mkdir(os.path.dirname(out))
        os.chmod(locked, 0o700)
        r = run("-o", out, self.plot, tmp=self.tmp, prefix=unprivileged_prefix())
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn("plt2dxf: %s: cannot examine it: Permission denied\n" % out, r.stderr)
        os.chmod(locked, 0o755)  # the temporary folder one may not write in
        r = run("-o", os.path.join(self.tmp, "out.dxf"), self.plot, tmp=locked, prefix=unprivileged_prefix())
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("a.plt: FAILED: cannot make a working folder in %s: Permission denied\n" % locked, r.stderr)
        self.assertEqual(sorted(os.listdir(self.root)), ["a.plt", "locked", "tmp"])
        self.assertEqual(os.listdir(self.tmp), [])

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "a small file system needs root (unshare, mount)")
    def test_full_temporary_folder(self):
        # in a mount namespace of its own: the temporary folder a full 64 KiB tmpfs
        full = os.path.join(self.root, "full")
        os.mkdir(full)
        script = """mount -t tmpfs -o size=64k tmpfs "$1" || exit 99
                    head -c 65536 /dev/zero > "$1/fill"
                    TMPDIR="$1" exec "$2" "$3" """
        r = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh", full, PLT2DXF,
                            self.plot], capture_output=True, text=True, cwd=self.root, timeout=60)
        if r.returncode == 99:
            self.skipTest("tmpfs cannot be mounted here")
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertRegex(r.stderr, r"a\.plt: FAILED: cannot write the import script in %s/plt2dxf-\d+-\w+: "
                                   r"No space left on device\n" % full)
        self.assertEqual(sorted(os.listdir(self.root)), ["a.plt", "full", "tmp"])

    def test_counts_are_of_plots_written(self):
        # a line, then an instruction longer than the reader takes: the importer's alert
        broken = os.path.join(self.root, "broken.plt")
        with open(broken, "wb") as f:
            f.write(LINE + b"PD" + b"1" * (16 * 1024 * 1024 + 10) + b";")
        r = run(broken, self.plot, tmp=self.tmp)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("broken.plt: FAILED: Keine HPGL/HPGL II - Datei !", r.stderr)
        self.assertIn("2 files, 1 entities, ", r.stdout)
        # stopped while the second is read: the failed first one is not done
        zeros = os.path.join(self.root, "zeros.plt")
        with open(zeros, "wb") as f:  # IN, then zeros: the importer reads for a while
            f.write(b"IN;")
        os.truncate(zeros, 400 << 20)
        front = subprocess.Popen([PLT2DXF, os.path.join(self.root, "missing.plt"), zeros], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=self.tmp))
        deadline = time.time() + 60
        while not os.listdir(self.tmp) and time.time() < deadline:  # the second import's folder
            time.sleep(0.01)
        time.sleep(0.2)
        front.send_signal(signal.SIGTERM)
        _, err = front.communicate(timeout=60)
        self.assertEqual(front.returncode, 130, err)
        self.assertIn("interrupted: 0 of 2 files done", err)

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

    @unittest.skipIf(sanitized(PLT2DXF), "the address sanitizer cannot run within an address-space limit")
    def test_out_of_memory_is_a_clean_failure(self):
        for mb in (15, 20, 25):
            r = run("--preview", "a.png", "a.plt", tmp=self.tmp, cwd=self.root,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (mb << 20, mb << 20)))
            if r.returncode == 0:
                self.assertEqual(sorted(os.listdir(self.root)), ["a.dxf", "a.plt", "a.png", "tmp"])
            else:
                self.assertEqual(r.returncode, 1, (mb, r.stderr))
                self.assertRegex(r.stderr, r"^plt2dxf: (\[1/1\] a\.plt: FAILED: )?out of memory\n$", mb)
                self.assertEqual(sorted(os.listdir(self.root)), ["a.plt", "tmp"], mb)
            self.assertEqual(os.listdir(self.tmp), [], mb)

    def test_names_are_shown_escaped_and_a_backslash_is_a_name_byte(self):
        # the folder's backslash reaches the importer through the working
        # folder's link, not split there
        os.mkdir(os.path.join(self.root, "back\\slash"))
        for name in ("back\\slash/b.plt", "n\nc\re\x1b.plt"):
            with open(os.path.join(self.root, name), "wb") as f:
                f.write(LINE)
        r = run("back\\slash/b.plt", "n\nc\re\x1b.plt", "gone\n.plt", tmp=self.tmp, cwd=self.root)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stdout.splitlines()[:2], ["[1/3] back\\\\slash/b.plt -> back\\\\slash/b.dxf: 1 entities",
                                                     "[2/3] n\\nc\\re\\033.plt -> n\\nc\\re\\033.dxf: 1 entities"])
        self.assertEqual(r.stderr, "plt2dxf: [3/3] gone\\n.plt: FAILED: no such file\n")
        for name in ("back\\slash/b.dxf", "n\nc\re\x1b.dxf"):
            self.assertTrue(os.path.getsize(os.path.join(self.root, name)) > 0, name)

    def test_what_killed_runs_left_is_removed_by_the_next(self):
        # three runs of four jobs at once, killed while they import: each leaves its
        # working folders and the files beside its outputs
        outs, fronts = [], []
        for k in range(3):
            outs.append(os.path.join(self.root, "out%d" % k))
            os.mkdir(outs[-1])
            plots = []
            for i in range(4):  # read for long
                plots.append(os.path.join(self.root, "z%d%d.plt" % (k, i)))
                with open(plots[-1], "wb") as f:
                    f.write(b"IN;")
                os.truncate(plots[-1], 400 << 20)
            fronts.append(subprocess.Popen([PLT2DXF, "-j", "4", "-o", outs[-1], "--preview", outs[-1], *plots],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                           env=dict(os.environ, TMPDIR=self.tmp)))
        # look-alikes of others: a user's, the host's own, and those of a plt2dxf that runs
        decoys = [".plt2dxf-1-notes.txt", "plt2dxf-1-notes", ".tv0123abcd.dxf", ".plt2dxf-%d-0123abcd.dxf" % os.getpid()]
        for name in decoys:
            open(os.path.join(outs[0], name), "w").close()
        running = "plt2dxf-%d-abcdef" % os.getpid()
        os.mkdir(os.path.join(self.tmp, running))
        deadline = time.time() + 60
        while len(os.listdir(self.tmp)) < 13 and time.time() < deadline:
            time.sleep(0.01)
        for front in fronts:
            front.kill()
            front.wait()
        hidden = lambda out: [n for n in os.listdir(out) if n.startswith(".plt2dxf-") and n not in decoys]
        self.assertEqual([len(hidden(out)) for out in outs], [8, 8, 8])  # a drawing's and a preview's file a job
        self.assertEqual(len(os.listdir(self.tmp)), 13)
        r = run("-o", outs[0], self.plot, tmp=self.tmp)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(outs[0])), sorted(decoys + ["a.dxf"]))
        self.assertEqual(os.listdir(self.tmp), [running])
        self.assertEqual([len(hidden(out)) for out in outs[1:]], [8, 8], "removed in a folder the run does not use")
        # a folder kept on request is no leftover
        r = run("--keep", "-o", outs[0], self.plot, tmp=self.tmp)
        kept = [n for n in os.listdir(self.tmp) if n != running]
        self.assertEqual(len(kept), 1, kept)
        self.assertIn("host folder kept: %s\n" % os.path.join(self.tmp, kept[0]), r.stdout)
        run("-o", outs[0], self.plot, tmp=self.tmp)
        self.assertEqual(sorted(os.listdir(self.tmp)), sorted(kept + [running]))

if __name__ == "__main__":
    run_cases(sys.argv[2:])
