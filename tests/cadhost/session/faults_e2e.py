#!/usr/bin/env python3
"""The host under faults: paths that cannot be examined, drawings it does not
fully hold, small limits, an application that leaves processes behind or
hangs, and signals meanwhile. Each ends with a message and nothing lost.

    faults_e2e.py CADHOST PROBE_APP
"""
import os
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from host_run import run_cases, sanitized  # noqa: E402

CADHOST, PROBE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])


def wait_until(condition, what, limit=30):
    deadline = time.time() + limit
    while not condition():
        if time.time() > deadline:
            raise AssertionError(what)
        time.sleep(0.01)


def alive(pid):
    """Whether PID runs (a zombie has ended)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def address_space(mb):
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (mb << 20, mb << 20))


# A line the host holds, an INSERT and two 3DFACEs it does not.
LOSSY_DXF = b"".join(b"%s\n" % v for v in (
    b"0", b"SECTION", b"2", b"ENTITIES",
    b"0", b"LINE", b"8", b"0", b"10", b"0", b"20", b"0", b"11", b"1", b"21", b"1",
    b"0", b"INSERT", b"8", b"0", b"2", b"B", b"10", b"0", b"20", b"0",
    b"0", b"3DFACE", b"8", b"0", b"10", b"0", b"20", b"0",
    b"0", b"3DFACE", b"8", b"0", b"10", b"0", b"20", b"0",
    b"0", b"ENDSEC", b"0", b"EOF"))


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

    def test_applications_that_cannot_start_are_named_with_the_reason(self):
        self.write("plain.exe", b"\x7fELF not really")
        os.chmod(self.write("garbage.exe", b"\x00\x01 not a program"), 0o755)
        # the one that starts is loaded after them and draws
        done = self.host("--load", "plain.exe", "--load", "garbage.exe", "--load", PROBE, "--save", "out.dxf",
                         script=b"vukh_probe\nlines 3\n")
        self.assertEqual(done.returncode, 3, done.stderr)
        self.assertIn(b'plain.exe": Permission denied\n', done.stdout)
        self.assertIn(b'garbage.exe": Exec format error\n', done.stdout)
        with open(self.path("out.dxf"), "rb") as f:
            self.assertEqual(f.read().count(b"\nLINE\n"), 3)

    def typing(self, *args):
        """The host reading what the test types on its standard input."""
        return subprocess.Popen([CADHOST, "--load", PROBE, "--transcript", self.path("t.txt"), *args], cwd=self.dir,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def shown(self):
        with open(self.path("t.txt"), "rb") as f:
            return f.read()

    @staticmethod
    def read_until(host, text, limit=30):
        """What the host showed until TEXT."""
        shown, deadline = b"", time.time() + limit
        while text not in shown:
            if time.time() > deadline or not select.select([host.stdout], [], [], 1)[0] and host.poll() is not None:
                raise AssertionError("the host never showed %r: %r" % (text, shown))
            shown += os.read(host.stdout.fileno(), 65536)
        return shown

    def test_what_an_application_starts_ends_with_it(self):
        # a child and a grandchild in sessions of their own; the host still runs
        # when they must be gone, at an unload and a lost link, and at its own end
        for ending in (b"XUNLOAD\nprobe_app_0\n", b"vukh_probe\ncrash\n", None):
            for n in os.listdir(self.dir):
                os.unlink(self.path(n))
            host = self.typing()
            host.stdin.write(b"vukh_probe\nspawn\n")
            host.stdin.flush()
            spawned = lambda: [int(n.split(".")[1]) for n in os.listdir(self.dir) if n.startswith("spawned.")]
            wait_until(lambda: len(spawned()) == 2, "the application started nothing")
            try:
                if ending:
                    host.stdin.write(ending)
                    host.stdin.flush()
                    wait_until(lambda: not any(map(alive, spawned())), "left running after %r" % ending)
                    self.assertIsNone(host.poll(), "the host ended")
                host.stdin.close()
                host.wait(timeout=30)
                self.assertFalse(any(map(alive, spawned())), "left running after the host's end")
            finally:
                for pid in spawned():
                    if alive(pid):
                        os.kill(pid, signal.SIGKILL)

    def test_signals_reach_a_host_waiting_on_a_hung_application(self):
        for sig, status in ((signal.SIGTERM, 4), (signal.SIGHUP, 4), (signal.SIGINT, 4)):
            host = self.typing("--save", self.path("out.dxf"))
            host.stdin.write(b"vukh_probe\nline\nvukh_probe\nhang\n")
            host.stdin.flush()
            self.read_until(host, b"Probe action: hang")
            time.sleep(0.1)
            host.send_signal(sig)
            try:
                _, err = host.communicate(timeout=10)  # at once: its input stays open
            finally:
                host.kill()  # with its hung application, which dies with it
                host.wait()
            self.assertEqual(host.returncode, status, err)
            self.assertIn(b"Application probe_app_0 was stopped by a signal while the host waited for it", self.shown())
            with open(self.path("out.dxf"), "rb") as f:
                self.assertIn(b"\nLINE\n", f.read(), "the line made before was not saved")

    def test_small_file_size_limits(self):
        # the signal of a file past the limit keeps its default: the host copes
        for limit, args, status, text in [
                (1 << 20, ["--load", PROBE], 3, b"cannot size the channel: File too large (the file-size limit is 1048576 bytes)"),
                (64, ["--save", "out.dxf"], 1, b"cannot write %s: File too large (the file-size limit is 64 bytes)"
                 % self.path("out.dxf").encode())]:
            done = self.host(*args, preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
            self.assertEqual(done.returncode, status, done.stderr)
            self.assertIn(text, done.stderr)
        self.assertEqual(os.listdir(self.dir), ["s.scr"])

    @unittest.skipIf(sanitized(CADHOST), "the address sanitizer cannot run within an address-space limit")
    def test_out_of_memory_is_a_clean_failure(self):
        # 50,000 lines opened and written again: at start, while reading and while
        # writing, each run writes every output or fails with its reason
        made = self.host("--load", PROBE, "--save", "big.dxf", script=b"vukh_probe\nlines 50000\n")
        self.assertEqual(made.returncode, 0, made.stderr)
        reasons = (r"cadhost: (out of memory|drawing too large|out of memory while writing %s/out\.(dxf|png|json)"
                   r"|cannot load cairo for previews: .*)\n")
        for mb in (15, 20, 25, 30, 40, 50):
            done = self.host("--open", "big.dxf", "--save", "out.dxf", "--preview", "out.png", "--dump", "out.json",
                             preexec_fn=address_space(mb))
            left = sorted(n for n in os.listdir(self.dir) if n.startswith("out") or n.startswith("."))
            if done.returncode == 0:
                self.assertEqual(left, ["out.dxf", "out.json", "out.png"], mb)
                continue
            self.assertEqual(done.returncode, 1, (mb, done.stderr))
            self.assertRegex(done.stderr.decode(), "^" + reasons % self.dir + "$", mb)
            self.assertEqual([n for n in left if n.startswith(".")], [], "a failed write left its file")
            for name in left:
                os.unlink(self.path(name))

    def test_transcript_replaces_the_old_one_at_the_end(self):
        self.write("t.txt", b"an older transcript")
        host = self.typing()
        host.stdin.write(b"vukh_probe\nline\n")
        host.stdin.flush()
        self.read_until(host, b"probe first ran")
        self.assertEqual(self.shown(), b"an older transcript", "truncated while the session runs")
        host.stdin.close()
        host.wait(timeout=30)
        self.assertEqual(host.returncode, 0)
        self.assertIn(b"Probe action: line\nprobe first ran\n", self.shown())
        self.assertEqual(sorted(os.listdir(self.dir)), ["t.txt"], "the writer's file left")

    def test_transcript_never_names_an_input(self):
        script = self.write("s.scr", b"\n")
        drawing = self.write("d.dxf", b"0\nEOF\n")
        os.symlink("s.scr", self.path("link.txt"))
        app = self.path("app")
        shutil.copy(PROBE, app)
        for args, text in [(["--script", script, "--transcript", script], "is the script " + script),
                           (["--script", script, "--transcript", self.path("link.txt")], "is the script " + script),
                           (["--open", drawing, "--transcript", drawing], "is the drawing " + drawing),
                           (["--load", app, "--transcript", app], "is the application " + app)]:
            before = {n: open(self.path(n), "rb").read() for n in ("s.scr", "d.dxf", "app")}
            done = subprocess.run([CADHOST, *args], capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
            self.assertEqual(done.returncode, 2, args)
            self.assertIn(("cadhost: the transcript %s %s: it would be replaced\n" % (args[-1], text)).encode(),
                          done.stderr)
            self.assertEqual({n: open(self.path(n), "rb").read() for n in ("s.scr", "d.dxf", "app")}, before)
        with open(script, "rb") as stdin:  # the script on standard input
            done = subprocess.run([CADHOST, "--transcript", script], capture_output=True, stdin=stdin, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"is the script (standard input)", done.stderr)

    def test_open_names_what_it_does_not_keep_and_each_save_again(self):
        lossy = self.write("lossy.dxf", LOSSY_DXF)
        skipped = b"Skipped entities: 1 INSERT, 2 3DFACE\n"
        not_kept = b"Not kept from %s: 1 INSERT, 2 3DFACE (the host does not hold them)\n" % lossy.encode()
        saved = skipped + b"Command: SAVEAS\nSave drawing as: x.dxf\nDrawing saved as x.dxf\n" + not_kept
        for args, script, expected in [
                (["--open", lossy, "--save", "out.dxf"], b"SAVEAS\nx.dxf\n", saved + b"Command: \n" + not_kept),
                ([], b"OPEN\n%s\nSAVEAS\nx.dxf\n" % lossy.encode(), saved)]:
            if os.path.exists(self.path("x.dxf")):
                os.remove(self.path("x.dxf"))  # a script's SAVEAS over a file says so first
            done = self.host("--transcript", "t.txt", *args, script=script)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn(expected, self.shown())

    @unittest.skipIf(sanitized(CADHOST), "the address sanitizer keeps freed memory for a while")
    def test_open_holds_a_bounded_record(self):
        # a LINE with 64 MB of comments in it, against the LINE alone: the same
        # drawing, at about the same cost
        line = b"0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
        end = b"0\nENDSEC\n0\nEOF\n"
        comment = b"999\n" + b"c" * 65000 + b"\n"
        with open(self.path("big.dxf"), "wb") as f:
            f.write(line)
            for _ in range((64 << 20) // len(comment)):
                f.write(comment)
            f.write(end)
        self.write("small.dxf", line + end)
        cost = {}
        for name in ("small", "big"):
            host = subprocess.Popen([CADHOST, "--open", name + ".dxf", "--dump", name + ".json"], cwd=self.dir,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
            _, status, usage = os.wait4(host.pid, 0)
            host.returncode = os.waitstatus_to_exitcode(status)
            self.assertEqual(host.returncode, 0, name)
            cost[name] = usage.ru_maxrss  # KiB
        self.assertEqual(open(self.path("big.json"), "rb").read(), open(self.path("small.json"), "rb").read())
        self.assertLess(cost["big"] - cost["small"], 8 << 10, cost)

    def test_dialog_over_the_tile_limit_says_so(self):
        # each level doubles the tiles: a small file that would build a billion
        levels = "".join("t%d : row { t%d; t%d; }\n" % (i, i + 1, i + 1) for i in range(30))
        self.write("big.dcl", ("d : dialog { t0; t0; }\n" + levels + 't30 : text { label = "x"; }\n').encode())
        done = self.host("--load", PROBE, "--transcript", "t.txt", script=b"vukh_probe\ndialog d\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b'Dialog cannot be shown: "d" has more than 5000 tiles or is nested too deeply\n'
                      b"dialog load 5100 new -5001\n", self.shown())


if __name__ == "__main__":
    run_cases(sys.argv[3:])
