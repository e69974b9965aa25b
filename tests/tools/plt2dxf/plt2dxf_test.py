#!/usr/bin/env python3
"""plt2dxf as users run it: options, batches with parallel jobs, failures,
paths with spaces and non-ASCII names, standard input and output, Ctrl-C on
a batch, the progress line on a terminal, and no stray files.

    plt2dxf_test.py BUILD_DIR DXFCHECK
"""
import json
import os
import pty
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from host_run import run_cases  # noqa: E402

BUILD, DXFCHECK = sys.argv[1], sys.argv[2]
PLT2DXF = os.path.abspath(os.path.join(BUILD, "bin", "plt2dxf"))


def run(*args, tmp):
    env = dict(os.environ, TMPDIR=tmp)
    return subprocess.run([PLT2DXF, *args], capture_output=True, text=True, env=env)


def reads(pid, path):
    """Whether process PID has PATH open."""
    try:
        fds = os.listdir("/proc/%d/fd" % pid)
        return any(os.path.realpath("/proc/%d/fd/%s" % (pid, fd)) == os.path.realpath(path) for fd in fds)
    except OSError:
        return False


def descendants(pid):
    """The pids of the processes below PID, with their program names."""
    parents = {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        parents[int(entry)] = (int(stat[stat.rindex(")") + 2:].split()[1]), name)
    found, todo = {}, [pid]
    while todo:
        p = todo.pop()
        for child, (parent, name) in parents.items():
            if parent == p:
                found[child] = name
                todo.append(child)
    return found


def snapshot(folder):
    """Every file below FOLDER with its bytes and mode, and every link with what it
    names, to show that nothing changed."""
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path) and not os.path.exists(path):
                found[os.path.relpath(path, folder)] = os.readlink(path)
                continue
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = (f.read(), os.stat(path).st_mode)
    return found


def wait_until(condition, what, limit=60):
    deadline = time.time() + limit
    while not condition():
        if time.time() > deadline:
            raise AssertionError(what)
        time.sleep(0.01)


def read_terminal(fd):
    """All a program on the pty FD shows until it ends."""
    shown = b""
    while select.select([fd], [], [], 120)[0]:
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # the terminal's other side closed
            break
        if not chunk:
            break
        shown += chunk
    return shown


def summary(dxf):
    out = subprocess.run(["/usr/bin/python3", DXFCHECK, "--strict", "--json", dxf], capture_output=True, text=True)
    assert out.returncode == 0, out.stdout + out.stderr
    return json.loads(out.stdout)


class Plt2dxf(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.tmp = os.path.join(self.dir.name, "tmp")  # the jobs' working folders go here
        os.mkdir(self.tmp)

    def tearDown(self):
        self.dir.cleanup()

    def plot(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_help_and_usage_errors(self):
        r = run("--help", tmp=self.tmp)
        self.assertEqual(r.returncode, 0)
        self.assertIn("usage: plt2dxf", r.stdout)
        plot = self.plot("x.plt", b"PA0,0;PD400,0;")
        before = snapshot(self.dir.name)
        for args, text in [(["--bogus", plot], "unknown option"), (["-j", "0", plot], "-j needs"),
                           (["--at", "1", plot], "--at needs"), (["--at", "nan,2", plot], "--at needs"),
                           (["--at", "inf,0", plot], "--at needs"), (["--at", "1e400,0", plot], "--at needs"),
                           (["--hang-limit", "inf", plot], "--hang-limit needs"),
                           (["--hang-limit", "nan", plot], "--hang-limit needs"),
                           (["--preview", "out.jpg", plot], "out.jpg: unknown preview format"),
                           (["--preview", "-", plot], "--preview needs a file"),
                           (["-o", "-", plot, plot], "-o - writes one drawing only"),
                           (["-o", "x.dxf", "-", "-"], "standard input (-) can be read once only"),
                           (["-"], "standard input (-) is read alone, with -o"),
                           (["-o", self.dir.name, "-", plot], "standard input (-) is read alone"),
                           (["--freehand", "101", plot], "from 0 to 100"), (["--freehand=-1", plot], "from 0 to 100"),
                           (["--pre", "a.png", plot], "ambiguous option --pre (--preview, --preview-only"),
                           (["-qx", plot], "unknown option -x"), (["--keep=1", plot], "--keep takes no value"),
                           (["--preview-only", "-o", "a.dxf", plot], "--preview-only writes no drawing"),
                           (["--monochrome", plot], "need --preview or --preview-only"),
                           (["--preview-size", "0x10", "--preview", "a.png", plot], "each from 1 to 8192, not 0x10"),
                           (["--preview-size=9000x10", "--preview", "a.png", plot], "not 9000x10"),
                           (["--background", "grey", "--preview", "a.png", plot], "white or black, not grey")]:
            r = run(*args, tmp=self.tmp)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(text, r.stderr, args)
            self.assertEqual(r.stdout, "", args)
        self.assertEqual(snapshot(self.dir.name), before, "a usage error wrote something")

    def test_outputs_never_overwrite_inputs_or_each_other(self):
        a = self.plot("a.plt", b"PA0,0;PD400,0;")
        self.plot("a.hpgl", b"PA0,0;PD0,400;")
        os.makedirs(os.path.join(self.dir.name, "x"))
        os.makedirs(os.path.join(self.dir.name, "y"))
        os.makedirs(os.path.join(self.dir.name, "out"))
        self.plot("x/p.plt", b"PA0,0;PD400,0;")
        self.plot("y/p.plt", b"PA0,0;PD400,0;")
        self.plot("v.plt", b"PA0,0;PD400,0;")
        self.plot("w.dxf", b"PA0,0;PD400,0;")
        os.symlink("a.plt", os.path.join(self.dir.name, "link.dxf"))
        os.link(a, os.path.join(self.dir.name, "hard.dxf"))
        self.plot("b.plt", b"PA0,0;PD400,0;")
        self.plot("c.plt", b"PA0,0;PD400,0;")
        os.symlink("out/same.dxf", os.path.join(self.dir.name, "b.dxf"))  # two dangling links, one target
        os.symlink("x/../out/same.dxf", os.path.join(self.dir.name, "c.dxf"))
        before = snapshot(self.dir.name)
        for args, text in [(["a.plt", "a.hpgl"], "a.plt and a.hpgl would both be written to a.dxf"),
                           (["a.plt", "./a.plt"], "would both be written to ./a.dxf"),
                           (["-o", "out", "x/p.plt", "y/p.plt"],
                            "x/p.plt and y/p.plt would both be written to out/p.dxf"),
                           (["-o", "v.plt", "v.plt"], "v.plt is the plot v.plt"),
                           (["w.dxf"], "w.dxf is the plot w.dxf"),
                           (["-o", "x/../v.plt", "v.plt"], "is the plot v.plt"),
                           (["-o", "link.dxf", "a.plt"], "link.dxf is the plot a.plt"),
                           (["-o", "hard.dxf", "a.plt"], "hard.dxf is the plot a.plt"),
                           (["b.plt", "c.plt"], "b.plt and c.plt would both be written to c.dxf"),
                           (["-o", "a.png", "--preview", "a.png", "a.plt"],
                            "a.png would hold both the drawing and the preview"),
                           (["-o", "out", "--preview", "out", "a.plt", "a.hpgl"],
                            "would both be written to out/a.dxf")]:
            r = subprocess.run([PLT2DXF, *args], capture_output=True, text=True, cwd=self.dir.name,
                               env=dict(os.environ, TMPDIR=self.tmp))
            self.assertEqual(r.returncode, 1, args)
            self.assertIn(text, r.stderr, args)
            self.assertEqual(snapshot(self.dir.name), before, args)
        # only the colliding plots are refused, each named; the others are imported
        r = subprocess.run([PLT2DXF, "a.plt", "a.hpgl", "v.plt", "w.dxf"], capture_output=True, text=True,
                           cwd=self.dir.name, env=dict(os.environ, TMPDIR=self.tmp))
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stderr.splitlines(), [
            "plt2dxf: [1/4] a.plt: FAILED: a.plt and a.hpgl would both be written to a.dxf",
            "plt2dxf: [2/4] a.hpgl: FAILED: a.plt and a.hpgl would both be written to a.dxf",
            "plt2dxf: [4/4] w.dxf: FAILED: w.dxf is the plot w.dxf: it would be replaced"])
        self.assertEqual(summary(os.path.join(self.dir.name, "v.dxf"))["entities_by_type"], {"LINE": 1})

    def test_bad_inputs_do_not_stop_the_batch(self):
        good = self.plot("good.plt", b"PA0,0;PD400,0;")
        folder = os.path.join(self.dir.name, "folder.plt")
        os.mkdir(folder)
        missing = os.path.join(self.dir.name, "missing.plt")
        # one instruction longer than the reader takes: the importer's alert;
        # its older drawing stays as it was
        broken = self.plot("broken.plt", b"PD" + b"1" * (16 * 1024 * 1024 + 10) + b";")
        old = self.plot("broken.dxf", b"an older drawing")
        os.chmod(old, 0o640)
        plots = [missing, folder, broken, good]
        readme = self.plot("README", b"# Plots\n\nIN;SP1; begins a plot.\n")
        noise = self.plot("noise.plt", bytes(range(256)) * 4)
        plots += [readme, noise]
        cases = [(missing, "no such file"), (folder, "no plot file in this folder"),
                 (broken, "Keine HPGL/HPGL II - Datei !"), (readme, "not a plot file"), (noise, "not a plot file")]
        if os.geteuid() != 0:  # root reads any file
            locked = self.plot("locked.plt", b"PA0,0;PD400,0;")
            os.chmod(locked, 0)
            plots.append(locked)
            cases.append((locked, "permission denied"))
        r = run(*plots, tmp=self.tmp)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertEqual(summary(os.path.join(self.dir.name, "good.dxf"))["entities_by_type"], {"LINE": 1})
        for plot, text in cases:
            self.assertRegex(r.stderr, r"(?m)^plt2dxf: \[\d/\d\] %s: FAILED: %s$" % (plot.replace("\\", "\\\\"), text), plot)
        self.assertEqual(len(r.stderr.splitlines()), len(cases), "one line per failure: " + r.stderr)
        self.assertIn("good.plt -> ", r.stdout)
        self.assertNotIn("FAILED", r.stdout)
        self.assertIn("%d files, 1 entities" % len(plots), r.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.dir.name, "missing.dxf")))
        self.assertFalse(os.path.exists(os.path.join(self.dir.name, "noise.dxf")))
        with open(old, "rb") as f:
            self.assertEqual(f.read(), b"an older drawing")
        self.assertEqual(os.stat(old).st_mode & 0o777, 0o640)
        self.assertEqual([n for n in os.listdir(self.dir.name) if n.startswith(".")], [], "a drawing's file left")
        self.assertEqual(os.listdir(self.tmp), [], "working folders left behind")
        # quiet: the same failures, nothing else
        q = run("-q", *plots, tmp=self.tmp)
        self.assertEqual((q.returncode, q.stdout, q.stderr), (1, "", r.stderr))

    def test_failed_save_names_the_output_and_keeps_the_old_file(self):
        # the host may write at most 6 MiB (its channel to the importer is a
        # file too): the drawing of 100,000 lines does not fit
        plot = self.plot("many.plt", b"PA0,0;" + b"".join(b"PD%d,0;PU0,%d;" % (i, i) for i in range(100000)))
        old = self.plot("many.dxf", b"an older drawing")
        os.chmod(old, 0o640)

        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (6 << 20, resource.RLIM_INFINITY))
        r = subprocess.run([PLT2DXF, "--preview", "many.png", plot], capture_output=True, text=True,
                           cwd=self.dir.name, preexec_fn=small_files,
                           env=dict(os.environ, TMPDIR=self.tmp))
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("many.plt: FAILED: cannot write %s: File too large (the file-size limit is %d bytes)\n"
                      % (old, 6 << 20), r.stderr)
        with open(old, "rb") as f:
            self.assertEqual(f.read(), b"an older drawing")
        self.assertEqual(os.stat(old).st_mode & 0o777, 0o640)
        self.assertEqual(sorted(os.listdir(self.dir.name)), ["many.dxf", "many.plt", "tmp"])
        self.assertEqual(os.listdir(self.tmp), [], "working folders left behind")

    def test_drawing_takes_the_place_of_the_old_file(self):
        # an older drawing is replaced whole and keeps its mode; a link's target
        # is written in its own folder; a new file is made; nothing else is left
        plot = self.plot("p.plt", b"PA0,0;PD400,0;")
        os.mkdir(os.path.join(self.dir.name, "shared"))
        old = self.plot("old.dxf", b"an older drawing")
        os.chmod(old, 0o640)
        target = self.plot("shared/target.dxf", b"an older target")
        link = os.path.join(self.dir.name, "link.dxf")
        os.symlink("shared/target.dxf", link)
        for out in (old, link, os.path.join(self.dir.name, "new.dxf")):
            r = run("-o", out, plot, tmp=self.tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(summary(out)["entities_by_type"], {"LINE": 1}, out)
        self.assertEqual(os.stat(old).st_mode & 0o777, 0o640)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(summary(target)["entities_by_type"], {"LINE": 1})
        self.assertEqual(sorted(os.listdir(self.dir.name)), ["link.dxf", "new.dxf", "old.dxf", "p.plt", "shared", "tmp"])
        self.assertEqual(os.listdir(os.path.join(self.dir.name, "shared")), ["target.dxf"])
        # a preview the same way, in the format its name asks for
        picture = self.plot("old.svg", b"an older picture")
        os.chmod(picture, 0o600)
        r = run("-o", old, "--preview", picture, plot, tmp=self.tmp)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(picture, "rb") as f:
            self.assertTrue(f.read().startswith(b"<?xml"))
        self.assertEqual(os.stat(picture).st_mode & 0o777, 0o600)
        self.assertEqual(len(os.listdir(self.dir.name)), 7, os.listdir(self.dir.name))
        self.assertEqual(os.listdir(self.tmp), [], "working folders left behind")

    def test_standard_input_and_output(self):
        data = b"SP1;PA0,0;PD400,0,400,400;"
        r = subprocess.run(PLT2DXF + " -o - - > piped.dxf", shell=True, input=data, capture_output=True,
                           cwd=self.dir.name, env=dict(os.environ, TMPDIR=self.tmp))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, b"")
        self.assertIn(b"(standard input) -> standard output: 2 entities", r.stderr)  # progress moves to stderr
        self.assertEqual(summary(os.path.join(self.dir.name, "piped.dxf"))["entities_by_type"], {"LINE": 2})
        dxf = os.path.join(self.dir.name, "from stdin.dxf")
        r = subprocess.run([PLT2DXF, "-o", dxf, "-"], input=data, capture_output=True,
                           env=dict(os.environ, TMPDIR=self.tmp))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"(standard input) -> " + dxf.encode() + b": 2 entities", r.stdout)
        self.assertEqual(summary(dxf)["entities_by_type"], {"LINE": 2})
        # a failed import writes nothing onto standard output
        r = subprocess.run([PLT2DXF, "-o", "-", "-"], input=b"PD" + b"1" * (16 * 1024 * 1024 + 10) + b";",
                           capture_output=True, env=dict(os.environ, TMPDIR=self.tmp))
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        self.assertIn(b"(standard input): FAILED: Keine HPGL/HPGL II - Datei !", r.stderr)
        self.assertEqual(os.listdir(self.tmp), [], "working folders left behind")

    def test_unwritable_output(self):
        plot = self.plot("a.plt", b"PA0,0;PD400,0;")
        r = run("-o", os.path.join(self.dir.name, "no such dir", "a.dxf"), plot, tmp=self.tmp)
        self.assertEqual(r.returncode, 2)
        self.assertIn("cannot write there", r.stderr)

    def test_options_reach_the_dialog(self):
        # zero percent freehand: every segment drawn as two identical strokes
        plot = self.plot("line.plt", b"SP1;PA0,0;PD400,0;")
        dxf = os.path.join(self.dir.name, "line.dxf")
        r = run("--freehand", "0", "--at", "10,20", "--min-length", "1", "-o", dxf, plot, tmp=self.tmp)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        s = summary(dxf)
        self.assertEqual(s["entities_by_type"], {"LINE": 2})
        self.assertEqual(s["extents"], [[10.0, 20.0], [20.0, 20.0]])
        self.assertIn(": 2 entities\n", r.stdout)  # the host's count of what it saved
        # numbers reach the point prompt in their shortest exact form, as the
        # host's transcript (--verbose) shows
        r = run("-v", "--at", "0.1,1e300", "-o", dxf, plot, tmp=self.tmp)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Einfuegepunkt : 0.1,1e+300\n", r.stderr)
        self.assertEqual(summary(dxf)["extents"], [[0.1, 1e300], [10.1, 1e300]])
        # the GNU forms: a bundle with a value, -oFILE, '=' after an abbreviation,
        # and '--' before a plot whose name begins with '-'
        dashed = self.plot("-dashed.plt", b"SP1;PA0,0;PD400,0;")
        r = subprocess.run([PLT2DXF, "-qj2", "-o" + dxf, "--free=0", "--min=1", "--", "-dashed.plt"],
                           capture_output=True, text=True, cwd=self.dir.name, env=dict(os.environ, TMPDIR=self.tmp))
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "", ""))
        self.assertEqual(summary(dxf)["entities_by_type"], {"LINE": 2})
        self.assertTrue(os.path.exists(dashed))

    def test_true_scale_maps_user_units(self):
        # a user unit of 80 x 40 plotter units with the option, a plotter unit without
        plot = self.plot("scaled.plt", b"IP0,0,8000,4000;SC0,100,0,100;PA0,0;PD100,100;")
        for args, extents in (([], [[0.0, 0.0], [2.5, 2.5]]), (["--true-scale"], [[0.0, 0.0], [200.0, 100.0]])):
            dxf = os.path.join(self.dir.name, "scaled.dxf")
            r = run(*args, "-o", dxf, plot, tmp=self.tmp)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertEqual(summary(dxf)["extents"], extents, args)

    def test_plot_line_names_what_was_not_carried_out(self):
        plot = self.plot("omits.plt", b"SC0,100,0,100;PA0,0;PD100,100;RO90;DV1;DV0;")
        dxf = os.path.join(self.dir.name, "omits.dxf")
        for args, tail in (([], ": 1 entities; not carried out: DV 2, SC 1, RO 1 "
                                "(--true-drawing draws RO; --true-scale takes SC)\n"),
                           (["--true-scale"], ": 1 entities; not carried out: DV 2, RO 1 (--true-drawing draws RO)\n"),
                           (["--plotter-true"], ": 1 entities; not carried out: DV 2\n")):
            r = run(*args, "-o", dxf, plot, tmp=self.tmp)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertTrue(r.stdout.splitlines()[0].endswith(tail.rstrip("\n")), (args, r.stdout))
        # an empty import says it too
        r = run("-o", dxf, self.plot("only_omits.plt", b"EA10,10;"), tmp=self.tmp)
        self.assertIn("WARNING: no entity imported (%s); not carried out: EA 1" % dxf, r.stderr)

    def test_batch_with_failure_and_odd_names(self):
        good = self.plot("with space \u00fcml.plt", b"SP2;PA0,0;PD400,0,400,400;")
        empty = self.plot("empty.plt", b"IN;SP1;")
        # one instruction longer than the reader takes: the importer's alert
        broken = self.plot("broken.plt", b"PD" + b"1" * (16 * 1024 * 1024 + 10) + b";")
        out = os.path.join(self.dir.name, "out")
        os.mkdir(out)
        r = run("-j", "3", "-o", out, "--preview", out, good, empty, broken, tmp=self.tmp)
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertIn("broken.plt: FAILED: Keine HPGL/HPGL II - Datei !\n", r.stderr)
        self.assertIn("empty.plt: WARNING: no entity imported", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(out, "broken.dxf")), "a failed import left a drawing")
        self.assertIn("3 files, ", r.stdout)
        self.assertEqual(summary(os.path.join(out, "with space \u00fcml.dxf"))["entities_by_type"], {"LINE": 2})
        self.assertTrue(os.path.getsize(os.path.join(out, "with space \u00fcml.png")) > 0)
        self.assertEqual(os.listdir(self.tmp), [], "working folders left behind")

    def test_lost_importer_is_a_failed_import(self):
        # a plot of zeros keeps the importer reading without a call for a while
        plot = self.plot("zeros.plt", b"IN;")
        os.truncate(plot, 400 * 1024 * 1024)
        for args, lose, text in [([], signal.SIGKILL, "Application tarvok ended unexpectedly"),
                                 (["--hang-limit", "0.3"], None, "Application tarvok does not respond and was stopped")]:
            env = dict(os.environ, TMPDIR=self.tmp)
            front = subprocess.Popen([PLT2DXF, *args, plot], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True, env=env)
            if lose:
                deadline = time.time() + 30
                importer = None
                # killed only once it reads the plot: before its greeting it would
                # be no application at all
                while importer is None and time.time() < deadline:
                    found = next((p for p, n in descendants(front.pid).items() if n == "tarvok.exe"), None)
                    if found and reads(found, plot):
                        importer = found
                    time.sleep(0.01)
                self.assertIsNotNone(importer, "the importer never started")
                os.kill(importer, lose)
            out, err = front.communicate(timeout=120)
            self.assertEqual(front.returncode, 1, out + err)
            self.assertIn("zeros.plt: FAILED: " + text + "\n", err)
            self.assertEqual(sorted(os.listdir(self.dir.name)), ["tmp", "zeros.plt"], "a partial drawing was left")

    def test_stop_on_a_batch(self):
        # the first plot is done when the stop comes, the second is being read
        good = self.plot("good.plt", b"PA0,0;PD400,0;")
        zeros = self.plot("zeros.plt", b"IN;")
        os.truncate(zeros, 400 * 1024 * 1024)
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            for name in ("good.dxf", "zeros.dxf"):
                if os.path.exists(os.path.join(self.dir.name, name)):
                    os.remove(os.path.join(self.dir.name, name))
            front = subprocess.Popen([PLT2DXF, good, zeros], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True, env=dict(os.environ, TMPDIR=self.tmp))
            wait_until(lambda: any(n == "tarvok.exe" and reads(p, zeros) for p, n in descendants(front.pid).items()),
                       "the second import never started")
            below = descendants(front.pid)
            front.send_signal(sig)
            out, err = front.communicate(timeout=60)
            self.assertEqual(front.returncode, 130, out + err)
            self.assertIn("interrupted: 1 of 2 files done", err)
            self.assertEqual(summary(os.path.join(self.dir.name, "good.dxf"))["entities_by_type"], {"LINE": 1})
            self.assertEqual(sorted(os.listdir(self.dir.name)), ["good.dxf", "good.plt", "tmp", "zeros.plt"],
                             "the stopped drawing's file left")
            self.assertEqual(os.listdir(self.tmp), [], "working folders left behind")
            wait_until(lambda: not any(os.path.exists("/proc/%d" % p) and os.path.exists("/proc/%d/fd" % p)
                                       for p in below), "hosts or importers still run")

    def test_host_inherits_only_its_standard_streams(self):
        zeros = self.plot("zeros.plt", b"IN;")
        os.truncate(zeros, 400 * 1024 * 1024)
        front = subprocess.Popen([PLT2DXF, zeros], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True, env=dict(os.environ, TMPDIR=self.tmp))
        wait_until(lambda: any(n == "tarvok.exe" and reads(p, zeros) for p, n in descendants(front.pid).items()),
                   "the import never started")
        host = next(p for p, n in descendants(front.pid).items() if n == "cadhost")
        folder = "/proc/%d/fd" % host
        targets = {int(fd): os.readlink(os.path.join(folder, fd)) for fd in os.listdir(folder)}
        drawing_file = [os.path.join(self.dir.name, n) for n in os.listdir(self.dir.name) if n.startswith(".")]
        front.send_signal(signal.SIGTERM)
        front.communicate(timeout=60)
        given = [os.path.basename(targets[fd]) for fd in (0, 1, 2)]
        self.assertEqual(given, ["null", "null", "host.err"])
        # nor plt2dxf's own descriptor of the file the drawing is saved into
        self.assertEqual(len(drawing_file), 1, os.listdir(self.dir.name))
        inherited = {fd: t for fd, t in targets.items()
                     if fd > 2 and (os.path.basename(t) in given or t in drawing_file)}
        self.assertEqual(inherited, {}, "descriptors left open for the host")

    def test_ctrl_c_typed_at_the_terminal(self):
        # the terminal sends SIGINT to the foreground group: plt2dxf alone, which
        # then stops its hosts
        zeros = self.plot("zeros.plt", b"IN;")
        os.truncate(zeros, 400 * 1024 * 1024)
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["TMPDIR"] = self.tmp
            os.execv(PLT2DXF, [PLT2DXF, zeros])
        wait_until(lambda: any(n == "tarvok.exe" and reads(p, zeros) for p, n in descendants(pid).items()),
                   "the import never started")
        os.write(fd, b"\x03")
        shown = read_terminal(fd)
        _, status = os.waitpid(pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 130, shown)
        self.assertIn(b"interrupted: 0 of 1 files done", shown)
        self.assertFalse(os.path.exists(os.path.join(self.dir.name, "zeros.dxf")))
        self.assertEqual(os.listdir(self.tmp), [], "working folders left behind")

    def test_progress_line_on_a_terminal(self):
        good = self.plot("good.plt", b"PA0,0;PD400,0;")
        # 16,000 lines, then zeros read for a second or so (some live lines),
        # then the preview of the lines, drawn for a second or so while the host saves
        lines = self.plot("lines.plt", b"IN;PA0,0;" + b"".join(b"PD%d,0;PU0,%d;" % (i, i) for i in range(16000)))
        os.truncate(lines, 100 * 1024 * 1024)
        out = os.path.join(self.dir.name, "out")
        os.mkdir(out)
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["TMPDIR"] = self.tmp
            os.execv(PLT2DXF, [PLT2DXF, "-o", out, "--preview", out, good, lines])
        shown = read_terminal(fd)
        os.waitpid(pid, 0)
        text = shown.decode("utf-8", "replace")
        self.assertRegex(text, r"\r\x1b\[K1/2 files, 1 entities, \d+:\d\d")  # minutes:seconds, however slow the machine
        # the finished plot's line stands above the live line, which goes on below it
        self.assertRegex(text, r"\[1/2\] \S*good\.plt -> \S*good\.dxf, \S*good\.png: 1 entities\r\n\r\x1b\[K1/2 files")
        # the share read only grows, and the save is a phase of its own
        stands = re.findall(r"lines\.plt (\d+%|saving)", text)
        read = [int(x[:-1]) for x in stands if x != "saving"]
        self.assertTrue(read, text)
        self.assertEqual(read, sorted(read), "the share read fell back")
        self.assertIn("saving", stands, text)
        self.assertNotIn("%", "".join(stands[stands.index("saving"):]), "a share read after the save began")
        self.assertRegex(text, r"(\r\x1b\[K|\n)2 files, 16001 entities, [\d.]+ s")  # the summary replaces the live line
        self.assertEqual(os.listdir(self.tmp), [])

    def test_folders_by_content_mirrored(self):
        # plots known by content whatever their names, the rest reported; an
        # ELF binary, JSON and random bytes among them
        line = b"IN;SP1;PA0,0;PD400,0;"
        for name, data in [("plots/a.plt", line), ("plots/README.md", b"# Plots\n"), ("plots/sub/b.HPGL", line),
                           ("plots/sub/no extension", b"\x03IN;PA0,0;PD0,400;"), ("plots/sub/x.json", b'{"a": 1}'),
                           ("plots/sub/deep/c.pcl", b"\x1bE\x1b%0BIN;PA0,0;PD0,400;"),
                           ("plots/sub/deep/noise", os.urandom(4096))]:
            os.makedirs(os.path.dirname(os.path.join(self.dir.name, name)), exist_ok=True)
            self.plot(name, data)
        with open("/bin/true", "rb") as f:
            self.plot("plots/sub/true", f.read())
        os.mkdir(os.path.join(self.dir.name, "out"))

        def plt2dxf(*args):
            return subprocess.run([PLT2DXF, *args], capture_output=True, text=True, cwd=self.dir.name,
                                  env=dict(os.environ, TMPDIR=self.tmp))
        r = plt2dxf("plots")  # without -r the subfolders stay out
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stderr, "plt2dxf: [1/2] plots/README.md: FAILED: not a plot file\n")
        self.assertIn("[2/2] plots/a.plt -> plots/a.dxf: 1 entities", r.stdout)
        os.remove(os.path.join(self.dir.name, "plots", "a.dxf"))

        r = plt2dxf("-r", "-j", "3", "-o", "out", "--preview", "out", "plots")
        self.assertEqual(r.returncode, 1, r.stderr)
        refused = sorted(line.split("] ")[1] for line in r.stderr.splitlines())
        self.assertEqual(refused, ["plots/README.md: FAILED: not a plot file",
                                   "plots/sub/deep/noise: FAILED: not a plot file",
                                   "plots/sub/true: FAILED: not a plot file",
                                   "plots/sub/x.json: FAILED: not a plot file"])
        made = sorted(os.path.relpath(os.path.join(d, n), self.dir.name)
                      for d, _, names in os.walk(os.path.join(self.dir.name, "out")) for n in names)
        self.assertEqual(made, ["out/a.dxf", "out/a.png", "out/sub/b.dxf", "out/sub/b.png", "out/sub/deep/c.dxf",
                                "out/sub/deep/c.png", "out/sub/no extension.dxf", "out/sub/no extension.png"])
        self.assertEqual(summary(os.path.join(self.dir.name, "out/sub/deep/c.dxf"))["entities_by_type"], {"LINE": 1})

        # beside the plots, twice: the drawings of the first run are no plots of the second
        for _ in range(2):
            r = plt2dxf("-rq", "plots")
            self.assertEqual((r.returncode, r.stdout, len(r.stderr.splitlines())), (1, "", 4), r.stderr)
        self.assertTrue(os.path.exists(os.path.join(self.dir.name, "plots/sub/deep/c.dxf")))
        # a folder's plots that would collide are refused, the others imported
        self.plot("plots/sub/b.plt", line)
        r = plt2dxf("-r", "-o", "out", "plots")
        self.assertIn("plots/sub/b.HPGL and plots/sub/b.plt would both be written to out/sub/b.dxf", r.stderr)
        self.assertEqual(len([n for n in r.stderr.splitlines() if "would both" in n]), 2, r.stderr)
        self.assertIn("plots/sub/deep/c.pcl -> out/sub/deep/c.dxf", r.stdout)
        r = plt2dxf("-o", "-", "plots")
        self.assertEqual(r.returncode, 2)
        self.assertIn("with several plots or a folder, -o and --preview name existing directories", r.stderr)

    def test_preview_options(self):
        # a plot twice as wide as high, in yellow: the picture alone, fitted to the box
        plot = self.plot("wide.plt", b"SP2;PA0,0;PD8000,0,8000,4000,0,4000,0,0;")
        for args, picture, size in [(["--preview-only"], "wide.png", (1600, 880)),
                                    (["--preview-only", "--preview-size=300x300", "--background", "black"], "wide.png",
                                     (300, 165)),
                                    (["--preview", "w.svg", "--preview-size", "100x400", "--mono"], "w.svg", None)]:
            for name in ("wide.dxf", "wide.png", "w.svg"):
                if os.path.exists(os.path.join(self.dir.name, name)):
                    os.remove(os.path.join(self.dir.name, name))
            r = subprocess.run([PLT2DXF, *args, "wide.plt"], capture_output=True, text=True, cwd=self.dir.name,
                               env=dict(os.environ, TMPDIR=self.tmp))
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertIn("wide.plt -> %s%s: 4 entities" % ("wide.dxf, " if "--preview" in args else "", picture),
                          r.stdout)
            self.assertEqual(os.path.exists(os.path.join(self.dir.name, "wide.dxf")), "--preview" in args, args)
            with open(os.path.join(self.dir.name, picture), "rb") as f:
                data = f.read()
            if size:
                self.assertEqual((int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")), size, args)
            else:  # points for SVG; everything in black
                self.assertIn(b'width="100pt" height="55pt"', data)
                self.assertIn(b"stroke:rgb(0%,0%,0%)", data)

    def test_empty_plot_alone_is_exit_3(self):
        r = run(self.plot("nothing.plt", b"IN;"), tmp=self.tmp)
        self.assertEqual(r.returncode, 3, r.stdout)
        self.assertEqual(sorted(os.listdir(self.dir.name)), ["nothing.dxf", "nothing.plt", "tmp"])


if __name__ == "__main__":
    run_cases(sys.argv[3:])
