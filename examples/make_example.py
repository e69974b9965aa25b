#!/usr/bin/env python3
"""Writes example.plt: a small HP-GL/2 drawing with several pens, lines,
circles, arcs, a filled disc, a wide band, labels and an encoded polyline."""
import math

def pe_number(n, base=64):
    # sign in the lowest bit, digits least significant first
    v = (-n) * 2 + 1 if n < 0 else n * 2
    out = []
    while True:
        d, v = v % base, v // base
        if v == 0:
            out.append(d + (191 if base == 64 else 95))
            return bytes(out)
        out.append(d + 63)

def pe(points):
    data = b"<="
    x0, y0 = points[0]
    data += pe_number(x0) + pe_number(y0)
    for (xa, ya), (xb, yb) in zip(points, points[1:]):
        data += pe_number(xb - xa) + pe_number(yb - ya)
    return b"PE" + data + b";\n"

out = bytearray(b"IN;\n")
out += b"SP1;PU0,0;PD8000,0,8000,6000,0,6000,0,0;\n"          # frame
out += b"PU400,5200;SI0.5,0.8;LBTARVOK example plot\x03\n"
out += b"SP2;PA4000,3000;CI1200;CI600;\n"                      # two circles
out += b"SP4;PA7400,3000;AA6600,3000,240;\n"                   # arc, 240 degrees
out += b"SP3;PA1500,1500;WG300,0,360;\n"                       # filled disc
out += b"PA5800,800;RR1600,400;\n"                             # wide band
out += b"SP4;PU600,600;PD600,4400,2400,4400;PU;\n"
wave = [(int(800 + i * 60), int(3000 + 500 * math.sin(i / 8.0))) for i in range(101)]
out += b"SP5;" + pe(wave)
out += b"SP1;PA4200,4700;DI1,0;SI0.3,0.45;LBPens 1-5, 0.025 mm units\x03\n"
out += b"PU0,0;SP0;\n"
open("example.plt", "wb").write(out)
