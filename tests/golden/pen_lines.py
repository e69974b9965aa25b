#!/usr/bin/python3
"""Independent derivation of the LINE entities that pen moves make from a
plain HPGL file (no PE, no labels): writes NAME.lines beside NAME.plt, one
line "x1 y1 x2 y2" in drawing units per LINE, insertion point 0, 0.
    pen_lines.py PLOT..."""
import re
import sys

UNIT = 0.025
NOT_MOVES = (b"PS", b"ps", b"PW", b"pw", b"PC", b"pc", b"PE")


def lines_of(data):
    out = []
    pen = (0.0, 0.0)
    down = False
    relative = False
    # A mnemonic and its parameters: digits, signs, points, spaces, commas.
    for m in re.finditer(rb"([A-Za-z])([A-Za-z])([0-9.,\- ]*)", data):
        first, second, params = m.group(1), m.group(2), m.group(3)
        # Pen moves: P or p and any letter, but for the rows taken before.
        if first not in (b"P", b"p") or first + second in NOT_MOVES:
            continue
        second = second.upper()
        if second == b"U":
            down = False
        elif second == b"D":
            down = True
        elif second == b"A":
            relative = False
        elif second == b"R":
            relative = True
        values = [float(v) for v in re.split(rb"[ ,]+", params.strip(b" ,")) if v]
        for i in range(0, len(values) - 1, 2):
            x, y = values[i] * UNIT, values[i + 1] * UNIT
            new = (pen[0] + x, pen[1] + y) if relative else (x, y)
            if down:
                out.append((pen, new))
            pen = new
    return out


for path in sys.argv[1:]:
    with open(path, "rb") as f:
        lines = lines_of(f.read())
    with open(re.sub(r"\.plt$", ".lines", path), "w") as f:
        for a, b in lines:
            f.write("%.6f %.6f %.6f %.6f\n" % (a[0], a[1], b[0], b[1]))
    print(path, len(lines), "lines")
