#!/usr/bin/python3
"""Plots of random line segments from a seeded generator, the same bytes on
every run: plain, one "PU x,y;PD x,y;" pair per segment; or HP-GL/2 PE,
polylines of 100 points (99 segments each, the last one shorter), the first
point absolute, the others relative, in base 64.
   make_segments.py SEGMENTS OUT.hpgl [--pe] [--seed N]     (seed 1 unless given)"""
import random
import sys

SIDE = 10000        # coordinates in plotter units, 0..SIDE
POINTS_PER_PE = 100


def encoded(v):
    """One PE number in base 64: the sign in the lowest bit, digits from the
    least significant, the last one a terminator."""
    n = 2 * abs(v) + (1 if v < 0 else 0)
    out = bytearray()
    while n >= 64:
        out.append(63 + n % 64)
        n //= 64
    out.append(191 + n)
    return out


def plain(segments, rnd):
    out = bytearray(b"IN;SP1;")
    for _ in range(segments):
        x0, y0, x1, y1 = (rnd.randint(0, SIDE) for _ in range(4))
        out += b"PU%d,%d;PD%d,%d;" % (x0, y0, x1, y1)
    return out + b"PU;SP0;"


def polylines(segments, rnd):
    out = bytearray(b"IN;SP1;")
    while segments > 0:
        n = min(segments, POINTS_PER_PE - 1)
        segments -= n
        x, y = rnd.randint(0, SIDE), rnd.randint(0, SIDE)
        out += b"PE<=" + encoded(x) + encoded(y)
        for _ in range(n):
            nx, ny = rnd.randint(0, SIDE), rnd.randint(0, SIDE)
            out += encoded(nx - x) + encoded(ny - y)
            x, y = nx, ny
        out += b";\n"
    return out + b"PU;SP0;"


def main():
    args = sys.argv[1:]
    pe = "--pe" in args
    seed = 1
    if "--seed" in args:
        at = args.index("--seed")
        seed = int(args[at + 1])
        del args[at:at + 2]
    args = [a for a in args if a != "--pe"]
    if len(args) != 2 or not args[0].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    rnd = random.Random(seed)
    data = (polylines if pe else plain)(int(args[0]), rnd)
    with open(args[1], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
