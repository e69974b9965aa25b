#!/usr/bin/env python3
"""The walls the folders draw hold in the build: a source compiled exactly as
its library compiles it (its line in compile_commands.json) fails when it
includes another library's private header, and builds without it.

    walls_test.py BUILD_DIR [unittest arguments]
"""
import json
import os
import shlex
import subprocess
import sys
import unittest

BUILD = os.path.abspath(sys.argv.pop(1))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# (source of one library, private header of another that it must not reach)
PROBES = [
    ("importer/import_command.cpp", "state.h"),          # the interpreter's state
    ("importer/import_command.cpp", "reader.h"),         # the interpreter's reader
    ("cadhost/session/session.cpp", "dcl_parser.h"),     # the dialog engine's parser
    ("cadhost/session/builtins.cpp", "group_writer.h"),  # the DXF writer's groups
]


def compile_line(source):
    """The compiler's arguments for SOURCE as the build has them, checking
    syntax only (nothing is written)."""
    with open(os.path.join(BUILD, "compile_commands.json")) as f:
        entries = json.load(f)
    path = os.path.join(SOURCE, source)
    for entry in entries:
        if os.path.realpath(entry["file"]) == os.path.realpath(path):
            args = shlex.split(entry["command"])
            kept, skip = [], False
            for arg in args:
                if skip:
                    skip = False
                elif arg in ("-o", "-MT", "-MF"):
                    skip = True
                elif arg != "-MD":
                    kept.append(arg)
            return kept + ["-fsyntax-only"], entry["directory"]
    raise AssertionError(f"{source} is not in the build's compile_commands.json")


def compile_with(source, planted=None):
    args, directory = compile_line(source)
    if planted:
        args += ["-include", planted]  # as an #include "planted" before its first line
    return subprocess.run(args, cwd=directory, capture_output=True, text=True)


class Walls(unittest.TestCase):
    def test_planted_private_includes_fail_to_build(self):
        for source, header in PROBES:
            with self.subTest(source=source, header=header):
                clean = compile_with(source)
                self.assertEqual(clean.returncode, 0, clean.stderr)
                probe = compile_with(source, header)
                self.assertNotEqual(probe.returncode, 0, f"{source} reached {header}")
                self.assertIn(f"{header}: No such file or directory", probe.stderr)

    def test_a_public_header_is_reached(self):
        # the same way in, through a door: the probe fails for the wall alone
        for source, header in [("importer/import_command.cpp", "hpgl.h"),
                               ("cadhost/session/builtins.cpp", "dxf.h")]:
            with self.subTest(source=source, header=header):
                run = compile_with(source, header)
                self.assertEqual(run.returncode, 0, run.stderr)


if __name__ == "__main__":
    unittest.main()
