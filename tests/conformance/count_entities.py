#!/usr/bin/env python3
"""An independent count of what a plot file should import as: entities by
type and the layers made. Written from the instruction rules (reader classes,
letter pairs, dispatch rows, encoded polylines with pen and fraction flags),
not from the importer's code; used once to write the expectations of the
conformance test down.

    count_entities.py PLOT...   prints one JSON object per file
"""
import json
import math
import re
import sys

KEPT = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.")
LETTERS = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
FLAGS = set(b":<=>")
# Blanks, commas, tabs, line ends and "+" separate parameters, except after
# the mnemonics whose handlers read the stream on.
SEPARATORS = set(b" ,\t\r\n+")
READ_ON_SEPARATORS = set(b" ,")
READS_ON = (b"PE", b"LB", b"lb")
NUMBER = re.compile(rb"\s*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?")


class Stream:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def get(self):
        if self.pos >= len(self.data):
            return None
        b = self.data[self.pos]
        self.pos += 1
        return b

    def eof(self):
        return self.pos >= len(self.data)


def read_instruction(s, st):
    buf = bytearray()
    if st["pending"]:
        buf += st["pending"]
        st["pending"] = None
    comma = True
    while True:
        b = s.get()
        if b is None:
            return bytes(buf), "eof"
        separators = READ_ON_SEPARATORS if len(buf) >= 2 and bytes(buf[:2]) in READS_ON else SEPARATORS
        if b in separators:
            if comma:
                buf.append(44)
                comma = False
            continue
        if b in KEPT:
            buf.append(b)
            comma = True
            if len(buf) >= 3 and buf[-1] in LETTERS and buf[-2] in LETTERS:
                st["pending"] = bytes(buf[-2:])
                return bytes(buf), "pair"
            continue
        if b in FLAGS:
            buf.append(b)
            return bytes(buf), "flag"
        if b == 3:
            return bytes(buf), "etx"
        if b == 59:
            return bytes(buf), "semicolon"
        return bytes(buf), "other"


def scan_numbers(text, count):
    """sscanf("%lf,%lf,...") on bytes: the values converted, in order."""
    out, pos = [], 0
    for i in range(count):
        if i:
            if pos >= len(text) or text[pos] != 44:
                break
            pos += 1
        m = NUMBER.match(text, pos)
        if not m:
            break
        out.append(float(m.group()))
        pos = m.end()
    return out


def params(instr):
    return instr[3:] if len(instr) > 2 and instr[2] == 44 else instr[2:]


def count(data):
    s = Stream(data)
    st = {"pending": None}
    n = {"LINE": 0, "CIRCLE": 0, "ARC": 0, "TEXT": 0, "LWPOLYLINE": 0}
    layers = set()
    pen = {"up": True, "rel": False, "pos": (0.0, 0.0), "number": 0}
    pe = {"up": True}

    def select(p):
        p = p if p else 1
        pen["number"] = p
        if -32768 <= p <= 32767:
            layers.add(str(p))

    while not s.eof():
        instr, ended = read_instruction(s, st)
        if len(instr) < 2:
            continue
        m = instr[:2]
        par = params(instr)
        if m in (b"SP", b"sp"):
            v = re.match(rb"\s*([+-]?\d+)", par)
            select(max(-2**31, min(2**31 - 1, int(v.group(1)))) if v else 1)
        elif m in (b"PS", b"ps", b"DR", b"dr", b"PW", b"pw", b"PC", b"pc", b"SL", b"sl", b"DI", b"di", b"SI", b"si"):
            pass
        elif m == b"CI":
            v = scan_numbers(par, 1)
            if v and v[0] * 0.025 > 0:
                n["CIRCLE"] += 1
        elif m == b"AA":
            v = scan_numbers(par, 4)
            if len(v) >= 3:
                cx, cy = v[0] * 0.025, v[1] * 0.025
                r = math.hypot(cx - pen["pos"][0], cy - pen["pos"][1])
                if r > 0:
                    if v[2] >= 359.9 or v[2] <= -359.9:
                        n["CIRCLE"] += 1
                    elif v[2] != 0:
                        n["ARC"] += 1
        elif m == b"LT":
            v = scan_numbers(par, 1)
            if v:
                layers.add("LT_" + str(int(v[0]))[:4])
        elif m == b"WG":
            v = scan_numbers(par, 1)
            if v and v[0] != 0:
                n["LWPOLYLINE"] += 1
        elif m == b"RR":
            n["LWPOLYLINE"] += 1
        elif m in (b"LB", b"lb"):
            st["pending"] = None
            if ended != "etx":
                while True:
                    b = s.get()
                    if b is None or b == 3:
                        break
            n["TEXT"] += 1
        elif m == b"PE":
            st["pending"] = None
            body = bytearray(instr[2:])
            if ended not in ("semicolon", "eof"):
                while True:
                    b = s.get()
                    if b is None or b == 59:
                        break
                    body.append(b)
            n["LINE"] += decode_pe(bytes(body), pe, pen, select)
        elif m[0:1] in (b"P", b"p"):
            c = m[1:2].upper()
            if c == b"U":
                pen["up"] = True
            elif c == b"D":
                pen["up"] = False
            elif c == b"A":
                pen["rel"] = False
            elif c == b"R":
                pen["rel"] = True
            pos = 0
            while pos < len(par):
                v = scan_numbers(par[pos:], 2)
                if len(v) == 2:
                    x, y = v[0] * 0.025, v[1] * 0.025
                    if pen["rel"]:
                        x, y = pen["pos"][0] + x, pen["pos"][1] + y
                    if not pen["up"]:
                        n["LINE"] += 1
                    pen["pos"] = (x, y)
                commas = 0
                while pos < len(par) and commas < 2:
                    if par[pos] == 44:
                        commas += 1
                    pos += 1
    return n, layers


def decode_pe(data, pe, pen, select):
    """Pen-down pairs of one encoded polyline, byte by byte: flags act
    wherever they stand; ":" and ">" take the signed number that follows
    them. The pen starts where the pen moves left it and stays where the
    last pair leaves it, up after a move, down after a line."""
    base, i, lines = 64, 0, 0
    relative, fraction, x = True, 0, 0.0
    flag = None             # ":" or ">" waiting for its number
    acc = {"value": 0, "k": 0, "flag_value": 0, "flag_k": 0, "have_x": False}

    def signed(v):
        return -(v - 1) // 2 if v % 2 else v // 2

    def act(c):
        nonlocal base, flag, relative
        if c == ord("7"):
            base = 32
        elif c == ord("="):
            relative = False
        elif c == ord("<"):
            pe["up"] = True
        elif c in (ord(":"), ord(">")):
            flag = c

    if data:
        act(data[0])        # the first byte is always passed over
        i = 1
        while i < len(data) and data[i] in b":<>=7":
            act(data[i])
            i += 1
    while i < len(data):
        c = data[i]
        i += 1
        last_from = 191 if base == 64 else 95
        if c in b"<:>=":
            act(c)
            continue
        if not (63 <= c):
            continue
        terminal = c >= last_from
        digit = c - (last_from if terminal else 63)
        if flag:
            acc["flag_value"] = (acc["flag_value"] + digit * base ** acc["flag_k"]) % 2**32
            acc["flag_k"] += 1
            if terminal:
                if flag == ord(":"):
                    select(signed(acc["flag_value"]))
                else:
                    fraction = max(-1100, min(1100, signed(acc["flag_value"])))
                flag, acc["flag_value"], acc["flag_k"] = None, 0, 0
            continue
        acc["value"] = (acc["value"] + digit * base ** acc["k"]) % 2**32
        acc["k"] += 1
        if not terminal:
            continue
        value = signed(acc["value"]) * 2.0 ** -fraction * 0.025
        acc["value"], acc["k"] = 0, 0
        if not acc["have_x"]:
            acc["have_x"], x = True, value
            continue
        acc["have_x"] = False
        if relative:
            pen["pos"] = (pen["pos"][0] + x, pen["pos"][1] + value)
        else:
            pen["pos"], relative = (x, value), True
        pen["up"] = pe["up"]
        if pe["up"]:
            pe["up"] = False
        else:
            lines += 1
    return lines


if __name__ == "__main__":
    for path in sys.argv[1:]:
        n, layers = count(open(path, "rb").read())
        print(json.dumps({"file": path.split("/")[-1], **n, "layers": sorted(layers)}))
