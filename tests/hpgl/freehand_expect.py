#!/usr/bin/python3
"""Independent derivation of the freehand expectations in freehand_test.cpp:
the run-time generator and the stroke and bow rules, written out again."""
import math

state = 1
def rand():
    global state
    state = (state * 214013 + 2531011) % 2**32
    return (state >> 16) & 0x7FFF

def line(a, b):
    return "entmake LINE 10=(%.10g,%.10g,0) 11=(%.10g,%.10g,0)" % (a[0], a[1], b[0], b[1])

def pen_moves(points, percent, ins):
    """Pen-down absolute segments through points (plotter units)."""
    points = [(x * 0.025, y * 0.025) for x, y in points]
    dev = percent * 0.001
    out = []
    jit = [0.0, 0.0]
    def draw():
        jit[0] = rand() / 32768 * dev
        jit[1] = rand() / 32768 * dev
    def jp(p):
        return (p[0] + jit[0] * p[0] + ins[0], p[1] + jit[1] * p[1] + ins[1])
    for a, b in zip(points, points[1:]):
        draw(); s = jp(a)
        draw()
        out.append(line(s, jp(b)))  # q is never 65 for these segments
        draw(); s = jp(a)
        draw(); out.append(line(s, jp(b)))
    return out

def encoded(pairs, percent, ins):
    """Relative encoded pairs in plotter units, the first with the pen up."""
    dev = percent * 0.001
    out = []
    pos = [ins[0], ins[1]]
    pen_up = True
    for dx, dy in pairs:
        start = list(pos)
        pos = [pos[0] + dx * 0.025, pos[1] + dy * 0.025]
        end = list(pos)
        if not pen_up:
            jx = rand() / 32768 * dev; jy = rand() / 32768 * dev
            r = rand() / 32768
            sign = 1
            if r >= 0.5:
                jx = rand() / 32768 * dev; jy = rand() / 32768 * dev
                sign = -1
            d = lambda: math.hypot(end[0] - start[0], end[1] - start[1])
            start[0] -= sign * d() * jx
            start[1] += sign * d() * jy
            end[0] += sign * d() * jx
            end[1] -= sign * d() * jy
            out.append(line(start, end))
        pen_up = False
        pos = end
    return out

def show(title, lines):
    print(title)
    for l in lines:
        print('    "%s",' % l)

state = 1
show("PA400,400;PD800,1200,600,1200; at 15% ins (10,20)",
     pen_moves([(400, 400), (800, 1200), (600, 1200)], 15, (10, 20)))
state = 1
show("PA400,400;PD800,1200; at -20%", pen_moves([(400, 400), (800, 1200)], -20, (0, 0)))
state = 1
show("encoded 15% ins (10,20)", encoded([(0, 0), (400, 0), (0, 400), (-400, -400)], 15, (10, 20)))

def pe_number(n, base=64):
    """The bytes of one encoded number, sign in the lowest bit."""
    n = 2 * n if n >= 0 else -2 * n + 1
    out = ""
    last = 191 if base == 64 else 95
    while n >= base:
        out += "\\x%02x" % (63 + n % base)
        n //= base
    return out + "\\x%02x" % (last + n)

print("encoded data:", "<" + "".join(pe_number(x) + pe_number(y) for x, y in [(0, 0), (400, 0), (0, 400), (-400, -400)]))

# One stroke (the stroke test says no): the factors of the second draw are
# replaced before use.
state = 1
dev = 0.015
r = [rand() for _ in range(6)]
a, b = (10, 10), (20, 30)
start = (a[0] + r[0] / 32768 * dev * a[0], a[1] + r[1] / 32768 * dev * a[1])
end = (b[0] + r[4] / 32768 * dev * b[0], b[1] + r[5] / 32768 * dev * b[1])
show("one stroke (10,10)-(20,30) at 15%", [line(start, end)])
