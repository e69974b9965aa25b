#!/usr/bin/env python3
"""The host's console as a user meets it: cadhost on a terminal (a pty) with
Ctrl-C in every kind of prompt, SIGTERM, HELP, the menu of the host folder
from the start; and the exit status of scripts that failed.

    console_test.py BUILD_DIR
"""
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from host_run import run_cases  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
CADHOST = os.path.join(BUILD, "bin", "cadhost")
TIMEOUT = 60  # seconds; only a failing test waits that long
PLOT = b"SP1;PA0,0;PD400,0,400,400;"
CTRL_C = b"\x03"


class Terminal:
    """cadhost on a pty of its own: what the user types, what the screen shows."""

    def __init__(self, args, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                # The host folder's paths name its parent as drive H:.
                os.execv(CADHOST, [CADHOST, "--drive", "H=" + os.path.dirname(cwd)] + args)
            finally:
                os._exit(127)
        self.seen = b""  # not yet consumed by expect()
        self.shown = b""  # everything, for the message of a failure

    def expect(self, text):
        """Reads until TEXT has appeared after what earlier calls consumed."""
        want = text.encode()
        deadline = time.monotonic() + TIMEOUT
        while want not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0 or not self._read(left):
                # the whole screen: the cause may lie before the last match (an autoload that failed)
                raise AssertionError("no %r on the terminal; all it showed:\n%s" % (text, self.shown.decode(errors="replace")))
        self.seen = self.seen[self.seen.index(want) + len(want):]

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # the host has ended and closed the terminal
            return False
        self.seen += data
        self.shown += data
        return bool(data)

    def type(self, line):
        os.write(self.fd, line.encode() + b"\n")

    def press(self, keys):
        os.write(self.fd, keys)

    def wait(self):
        """The host's exit status once it has ended."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            self._read(0.05)  # keeps the terminal drained
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
        os.kill(self.pid, signal.SIGKILL)
        raise AssertionError("the host did not end")


class Console(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        # A copy with the importer in it: a build running meanwhile cannot take it away.
        self.dir = os.path.join(self.tmp.name, "hostdir")
        shutil.copytree(os.path.join(BUILD, "hostdir"), self.dir)
        with open(os.path.join(self.dir, "p.plt"), "wb") as f:
            f.write(PLOT)
        self.dxf = os.path.join(self.tmp.name, "out.dxf")

    def tearDown(self):
        self.tmp.cleanup()

    def import_with_dialog(self, term):
        term.type("tarvok")
        term.expect("Plotdatei")
        term.type("p.plt")
        term.expect("Dialog>")
        term.type("accept")
        term.expect("Command: ")

    def test_ctrl_c_cancels_every_prompt_and_twice_ends_the_session(self):
        term = Terminal(["--save", self.dxf], self.dir)
        term.expect("Command: ")
        term.press(CTRL_C)  # idle prompt: cancelled, the session goes on
        term.expect("*Cancel*")
        term.expect("Command: ")
        term.type("OSMODE")
        term.expect("Enter new value for OSMODE")
        term.press(CTRL_C)
        term.expect("Command: ")
        for answer in ([], ["p.plt"], ["p.plt", "pick_1"]):  # file dialog, options dialog, point prompt
            term.type("tarvok")
            term.expect("Plotdatei")
            if answer:
                term.type(answer[0])
                term.expect("Dialog>")
            if answer[1:]:
                term.type(answer[1])
                term.expect("Einfuegepunkt")
                term.press(CTRL_C)
                term.expect("Dialog>")  # a cancelled pick shows the dialog again
            term.press(CTRL_C)
            if not answer:  # the importer's alert for a plot not chosen waits for Enter
                term.expect("Plotdatei muss angegeben werden.")
                term.expect("Press Enter to continue.")
                term.type("")
            term.expect("Command: ")
        # The importer has lived through every Ctrl-C of the terminal.
        self.import_with_dialog(term)
        term.press(CTRL_C)
        term.expect("Ctrl-C again ends the session")
        term.press(CTRL_C)
        self.assertEqual(term.wait(), 0)
        with open(self.dxf, "rb") as f:
            self.assertEqual(f.read().split().count(b"LINE"), 2)

    def test_lines_typed_before_the_first_prompt_wait_for_the_autoload(self):
        term = Terminal(["--save", self.dxf], self.dir)
        term.type("tarvok\np.plt\naccept")  # a fast user, while the importer still loads
        term.expect("Plotdatei")
        term.expect("Dialog>")
        term.expect("Command: ")
        term.press(b"\x04")
        self.assertEqual(term.wait(), 0)
        with open(self.dxf, "rb") as f:
            self.assertEqual(f.read().split().count(b"LINE"), 2)

    def test_sigterm_at_a_prompt_ends_the_session_with_its_outputs(self):
        term = Terminal(["--save", self.dxf], self.dir)
        term.expect("Command: ")
        self.import_with_dialog(term)
        term.type("tarvok")
        term.expect("Plotdatei")
        os.kill(term.pid, signal.SIGTERM)
        self.assertEqual(term.wait(), 0)
        self.assertTrue(os.path.getsize(self.dxf) > 0)

    def test_help_lists_host_and_application_commands_and_the_menu_is_there(self):
        term = Terminal([], self.dir)
        for command in ("HELP", "?"):
            term.expect("Command: ")
            term.type(command)
            for line in ("SETVAR", "XLOAD, APPLOAD", "MENUPICK", "HELP, ?", "QUIT", "FILEDIA",
                         "TARVOK             (application tarvok)", "VUKH_TARVOK"):
                term.expect(line)
        term.expect("Command: ")
        term.type("MENUPICK")  # the host folder's menu, patched by the installer, without MENU
        term.expect("[TARVOK]^C^Ctarvok")
        term.expect("Menu item: ")
        term.type("TARVOK")
        term.expect("Plotdatei")
        term.type("p.plt")
        term.expect("Dialog>")
        term.press(CTRL_C)
        term.expect("Command: ")
        term.press(b"\x04")  # Ctrl-D: end of input
        self.assertEqual(term.wait(), 0)


class Scripts(unittest.TestCase):
    """Runs without a terminal: failures show in the exit status and on stderr."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def test_failed_commands_fail_the_run(self):
        tarvok = os.path.join(BUILD, "bin", "tarvok")
        stale = os.path.join(self.tmp.name, "stale")  # an autoload list naming a removed application
        os.mkdir(stale)
        with open(os.path.join(stale, "APPLOAD.DFS"), "w") as f:
            f.write("nosuch\n")
        cases = [  # (script, options, exit status, stderr)
            ("OSMODE 2\n", [], 0, ""),
            ("OSMODE 2\n", ["--support", stale], 0, ""),
            ("tarvok\n", ["--load", tarvok], 4, "alert: Konfigurationsdatei TARVOK.CFG nicht gefunden"),
            ("nosuch\nOSMODE 2\n", [], 4, 'Unknown command "nosuch"'),
            ("XLOAD\nnosuch\nOSMODE 2\n", [], 4, 'Application file "nosuch" not found'),
            ("APPLOAD\n%s\n" % tarvok, ["--refuse-defun", "c:tarvok"], 4, "tarvok reported an error on loading"),
        ]
        for script, options, status, error in cases:
            path = os.path.join(self.tmp.name, "s.scr")
            with open(path, "w") as f:
                f.write(script)
            done = subprocess.run([CADHOST, "--cwd", self.tmp.name, "--script", path] + options,
                                  capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual(done.returncode, status, script + done.stderr)
            self.assertIn(error, done.stderr)
            self.assertLessEqual(len(done.stderr.splitlines()), 1, done.stderr)

    def test_a_preview_no_format_takes_is_refused_before_the_work(self):
        script = os.path.join(self.tmp.name, "s.scr")
        with open(script, "w") as f:
            f.write("XLOAD\n%s\n" % os.path.join(BUILD, "bin", "tarvok"))
        dump = os.path.join(self.tmp.name, "d.json")
        for option in ("--preview", "--preview-into"):
            done = subprocess.run([CADHOST, "--script", script, "--dump", dump, option, "out.jpg"],
                                  cwd=self.tmp.name, capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual(done.returncode, 2, option)
            self.assertEqual(done.stdout, "")  # no prompt: nothing was loaded or run
            self.assertIn("cadhost: out.jpg: unknown preview format (use .png, .svg or .pdf)\n", done.stderr)
            self.assertFalse(os.path.exists(dump))

    def test_usage_errors_name_what_is_wrong(self):
        cases = [  # (arguments, stderr's first line)
            (["--bogus"], "cadhost: unknown option --bogus"),
            (["--bogus", "x"], "cadhost: unknown option --bogus"),
            (["--open"], "cadhost: option --open needs a value"),
            (["--drive"], "cadhost: option --drive needs a value"),
            (["--dxf-version", "R14"], "cadhost: --dxf-version is R12 or R2000, not R14"),
            (["stray"], "cadhost: unknown argument stray"),
            (["--dxf=R14"], "cadhost: --dxf-version is R12 or R2000, not R14"),
            (["--pre", "x.png"], "cadhost: ambiguous option --pre (--preview, --preview-into, --preview-size)"),
            (["--help=yes"], "cadhost: option --help takes no value"),
            (["-hx"], "cadhost: unknown option -x"),
            (["--bogus=1"], "cadhost: unknown option --bogus"),
        ]
        for args, first in cases:
            done = subprocess.run([CADHOST] + args, cwd=self.tmp.name, stdin=subprocess.DEVNULL,
                                  capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual(done.returncode, 2, args)
            self.assertEqual(done.stderr.splitlines()[0], first, args)

    def test_gnu_option_forms(self):
        # values after '=', abbreviations, and '--' ending the options
        script = os.path.join(self.tmp.name, "s.scr")
        with open(script, "w") as f:
            f.write("SETVAR\nOSMODE\n7\n")
        dump = os.path.join(self.tmp.name, "d.json")
        done = subprocess.run([CADHOST, "--scr=" + script, "--dum", dump, "--set=CMDECHO=0", "--"],
                              cwd=self.tmp.name, capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(os.path.exists(dump))
        self.assertIn("Enter new value", done.stdout)

    def test_a_signal_cuts_a_piped_script_short(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            dump = os.path.join(self.tmp.name, "d.json")
            host = subprocess.Popen([CADHOST, "--dump", dump], cwd=self.tmp.name, stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            host.stdin.write(b"OSMODE\n")
            host.stdin.flush()
            seen = b""
            while b"Enter new value" not in seen:
                chunk = host.stdout.read1(4096)
                self.assertTrue(chunk, "the host ended early")
                seen += chunk
            host.send_signal(sig)
            _, err = host.communicate(timeout=TIMEOUT)
            self.assertEqual(host.returncode, 4, err)
            self.assertIn(b"a signal ended it", err)
            self.assertTrue(os.path.exists(dump))  # outputs are still written
            os.remove(dump)


if __name__ == "__main__":
    run_cases(sys.argv[2:])
