#!/usr/bin/env python3
"""Labels placed as plotted, against an independent converter: for every
corpus plot with labels, each label's TEXT from plt2dxf --plotter-true (its
box as ezdxf measures it) and hp2xx's stroked letters for the same label
(hp2xx -q -t -m hpgl) lie within one letter height of each other.

The measure: along the text, the side the label is anchored by (left, centre
or right by its alignment), since the host's letters are narrower than hp2xx's
stick letters, whose cell is one and a half letter widths; across it, the
bottom and the top. A label with a blank at its anchored end (a centred one:
at either end) is measured across it only: the plotter's blank is a whole
cell, the host font's a narrow space, so the letters after it stand apart.

How the two are matched: both converters get the plot with two short anchor
strokes on pen 13 (after its first IN, and after an RO that comes before any
drawing, so that both stand in the turned frame) and each visible label on a
pen of its own: pen 200 + n for plt2dxf, whose TEXTs then stand on layer
"200+n"; for hp2xx, which knows 8 pens and writes a pen selection wherever the
pen changes, pens 5 to 7 in turn, each unlike the pen before, and pen 4 after
each label. The anchors' places in both outputs map hp2xx's units onto the
drawing's millimetres.

    labels_hp2xx.py BUILD_DIR CORPUS_DIR
"""
import logging
import math
import os
import re
import subprocess
import sys
import tempfile

logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)  # "findfont" noise
import ezdxf  # noqa: E402
from ezdxf import bbox  # noqa: E402

# plots whose labels hp2xx draws elsewhere, and why
EXCEPTIONS = {
    "gp_pcl5_color_2d.pcl": "gnuplot's PCL5 terminal sets the letter height with SD (font definition), "
                            "which hp2xx honours and the importer ignores",
    "gp_pcl5_color_mixed_stripped.hpgl": "the same SD font height as gp_pcl5_color_2d.pcl",
    "gp_hpgl_2d.hpgl": "SC without IP: hp2xx assumes an A0 page for the default P1/P2, the importer the A4 sheet",
    "ext-vk2bea_HP8595E-FM.hpgl": "SR sizes in percent of P1/P2: hp2xx takes them of an A0 page, the importer "
                                  "of the A4 sheet; a backspace in its labels stays a byte",
    "fig_ibmgl_shapes_color.hpgl": "hp2xx writes these labels' strokes after the next pen selection (after PW, "
                                   "VS and polygons), so they cannot be told from the pen that follows",
}
# single labels, as (plot, label number): why
LABEL_EXCEPTIONS = {
    ("ext-hp2xx_spectrum.plt", 47): "placed by PR from the pen after the centred label before it (LO4 '104'): "
                                    "the importer puts the pen back where that label began, as HP's reference "
                                    "says for centred and right-aligned origins; hp2xx leaves it at the label's "
                                    "end, a label half (1.2 letter heights) on",
    ("ext-hp2xx_spectrum.plt", 49): "the same after LO4 '150'",
    ("pse_hpgl1_plot2d.hpgl", 18): "pstoedit writes DI's run as 4.48966e-09, an exponent HP-GL numbers do not "
                                   "have: hp2xx reads 4.48966 and turns the label some 60 degrees off; the "
                                   "importer reads the number whole, a quarter turn as meant",
}
TOLERANCE = 1.0  # letter heights

TOKEN = re.compile(rb"DT(.)(?:,\d)?;?|LB|SP\s*(-?\d*);?")
TURN = re.compile(rb"RO\s*\d*;?")
ANCHOR_PEN = 13
ANCHOR = b"SP13;PU100,100;PD110,100;PU4100,100;PD4110,100;PU;"
HP2XX_PENS = 8  # hp2xx takes pen numbers modulo 8
HP2XX_LABEL_PENS = (5, 6, 7)
AFTER_LABEL_PEN = 4
OUR_FIRST_PEN = 200


def marked(data, for_hp2xx):
    """The plot with the anchors and each visible label on a pen of its own;
    its labels; and the pens selected in order, as (pen modulo 8, "anchor",
    the label's number or None)."""
    first_in = re.search(rb"IN;?", data)
    head = first_in.end() if first_in else 0
    turn = TURN.search(data, head)
    if turn and not re.search(rb"LB|PD|PA|SC", data[head:turn.start()]):
        head = turn.end()
    out, labels = [data[:head], ANCHOR], []
    pens = [(ANCHOR_PEN % HP2XX_PENS, "anchor")]
    terminator, pos, pen, label_pen = b"\x03", head, ANCHOR_PEN, None
    while (m := TOKEN.search(data, pos)):
        if not m.group(0).startswith(b"LB"):
            if m.group(0).startswith(b"DT"):
                terminator = b"\x03" if m.group(1) == b";" else m.group(1)
            else:
                pen = int(m.group(2) or 0)
                pens.append((pen % HP2XX_PENS, None))
            out.append(data[pos:m.end()])
            pos = m.end()
            continue
        end = data.find(terminator, m.end())
        end = len(data) - 1 if end < 0 else end
        text = data[m.end():end]
        out.append(data[pos:m.start()])
        if re.search(rb"[!-~\x80-\xff]", text):
            if for_hp2xx:
                label_pen = next(p for p in HP2XX_LABEL_PENS if p not in (pen % HP2XX_PENS, label_pen))
                use = label_pen
            else:
                use = OUR_FIRST_PEN + len(labels)
            pens += [(use, len(labels)), (AFTER_LABEL_PEN, None)]
            out.append(b"SP%d;" % use + data[m.start():end + 1] + b"SP%d;" % AFTER_LABEL_PEN)
            pen = AFTER_LABEL_PEN
            labels.append(text)
        else:
            out.append(data[m.start():end + 1])
        pos = end + 1
    out.append(data[pos:])
    return b"".join(out), labels, pens


def hp2xx_strokes(path, pens):
    """hp2xx's strokes of the anchors and of each label: {tag: [(x0, y0, x1, y1), ...]}."""
    groups, pen, last = [], None, None
    with open(path) as f:
        for cmd in f.read().split(";"):
            if cmd.startswith("SP"):
                p = int(cmd[2:] or 0)
                if p != pen:
                    groups.append((p, []))
                    pen = p
            elif cmd[:2] in ("PU", "PD") and len(cmd) > 2:
                x, y = map(float, cmd[2:].split(",")[:2])
                if cmd[:2] == "PD" and last and groups:
                    groups[-1][1].append((*last, x, y))
                last = (x, y)
    found, i, previous = {}, 0, None
    for p, tag in pens:
        if p == previous:
            continue
        previous = p
        while i < len(groups) and groups[i][0] != p:
            i += 1
        if i == len(groups):
            break
        if tag is not None:
            found[tag] = groups[i][1]
        i += 1
    return found


def quarter_frame(box, turns):
    """An axis-aligned box (x0, y0, x1, y1) seen in a text's frame turned by
    quarter turns: along the text x, across it y."""
    x0, y0, x1, y1 = box
    return [(x0, y0, x1, y1), (y0, -x1, y1, -x0), (-x1, -y1, -x0, -y0), (-y1, x0, -y0, x1)][turns % 4]


def differences(strokes, texts):
    """The anchored side (None after a blank there), the bottom and the top:
    hp2xx's against the TEXTs', in letter heights; None for a label turned by
    other than quarter turns."""
    t = texts[0]
    h, turns = t.dxf.height, round(t.dxf.rotation / 90)
    if abs(t.dxf.rotation - 90 * turns) > 1e-6:
        return None
    b = bbox.extents(texts)
    ours = quarter_frame((b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y), turns)
    xs = [v for s in strokes for v in (s[0], s[2])]
    ys = [v for s in strokes for v in (s[1], s[3])]
    theirs = quarter_frame((min(xs), min(ys), max(xs), max(ys)), turns)
    halign = t.dxf.halign if t.dxf.halign in (1, 2) else 0
    side = [lambda q: q[0], lambda q: (q[0] + q[2]) / 2, lambda q: q[2]][halign]
    first, last = texts[0].dxf.text, texts[-1].dxf.text
    blank = [first.startswith(" "), first.startswith(" ") or last.endswith(" "), last.endswith(" ")][halign]
    along = None if blank else abs(side(theirs) - side(ours)) / h
    return [along, abs(theirs[1] - ours[1]) / h, abs(theirs[3] - ours[3]) / h]


def compare(build, plot, tmp):
    """(failures, labels compared) for one plot."""
    with open(plot, "rb") as f:
        data = f.read()
    for_hp2xx, labels, pens = marked(data, True)
    if not labels:
        return [], 0
    name = os.path.basename(plot)
    hp_in, our_in = os.path.join(tmp, "hp2xx.plt"), os.path.join(tmp, "ours.plt")
    hp_out, our_out = os.path.join(tmp, "hp2xx.hpgl"), os.path.join(tmp, "ours.dxf")
    with open(hp_in, "wb") as f:
        f.write(for_hp2xx)
    with open(our_in, "wb") as f:
        f.write(marked(data, False)[0])
    run = subprocess.run(["hp2xx", "-q", "-t", "-m", "hpgl", "-f", hp_out, hp_in], capture_output=True, text=True)
    if run.returncode != 0:
        return [f"{name}: hp2xx exit {run.returncode}: {run.stderr.strip()}"], 0
    run = subprocess.run([os.path.join(build, "bin", "plt2dxf"), "-q", "--plotter-true", "-o", our_out, our_in],
                         capture_output=True, text=True)
    if run.returncode != 0:
        return [f"{name}: plt2dxf exit {run.returncode}: {run.stderr.strip()}"], 0
    strokes = hp2xx_strokes(hp_out, pens)
    entities = list(ezdxf.readfile(our_out).modelspace())
    ours_anchor = [e.dxf.start if e.dxftype() == "LINE" else e.vertices[0].dxf.location for e in entities
                   if e.dxf.layer == str(ANCHOR_PEN) and e.dxftype() in ("LINE", "POLYLINE")][:2]
    theirs_anchor = [s[:2] for s in strokes.get("anchor", [])][:2]
    if len(ours_anchor) < 2 or len(theirs_anchor) < 2:
        return [f"{name}: the anchors are missing"], 0
    scale = (ours_anchor[1] - ours_anchor[0]).magnitude / math.dist(*theirs_anchor)
    (ox, oy), (tx, ty) = ours_anchor[0].vec2, theirs_anchor[0]
    failures, compared = [], 0
    for n, text in enumerate(labels):
        texts = [e for e in entities if e.dxf.layer == str(OUR_FIRST_PEN + n) and e.dxftype() == "TEXT"]
        if not texts or not strokes.get(n):
            failures.append(f"{name}: label {n} {text!r}: {'no TEXT' if not texts else 'no hp2xx strokes'}")
            continue
        mapped = [(ox + (s[0] - tx) * scale, oy + (s[1] - ty) * scale, ox + (s[2] - tx) * scale,
                   oy + (s[3] - ty) * scale) for s in strokes[n]]
        d = differences(mapped, texts)
        if d is None:
            failures.append(f"{name}: label {n} {text!r}: turned by {texts[0].dxf.rotation}, not a quarter turn")
        elif max(x for x in d if x is not None) > TOLERANCE and (name, n) not in LABEL_EXCEPTIONS:
            failures.append(f"{name}: label {n} {text!r}: anchored side, bottom, top off by "
                            + ", ".join("-" if x is None else f"{x:.2f}" for x in d) + " letter heights")
        compared += 1
    return failures, compared


def main():
    build, corpus = sys.argv[1:3]
    failures, total = [], 0
    for name in sorted(os.listdir(corpus)):
        plot = os.path.join(corpus, name)
        if not os.path.isfile(plot) or name.endswith((".md", ".json", ".sh", ".dxf")):
            continue
        if name in EXCEPTIONS:
            print(f"{name}: left out: {EXCEPTIONS[name]}")
            continue
        with tempfile.TemporaryDirectory() as tmp:
            found, compared = compare(build, plot, tmp)
        if compared:
            print(f"{name}: {compared} labels compared, {len(found)} off")
        failures += found
        total += compared
    if total == 0:
        failures.append("no label compared")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
