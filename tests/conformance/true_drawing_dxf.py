#!/usr/bin/env python3
"""Plotter-true drawing through the host program: every plot of the shared
corpus and the golden figures plot, imported with both plotter-true toggles
remembered in TARVOK.CFG, saved as DXF R12 and R2000; each file must pass
dxfcheck.py --strict, and the figures plot must hold every new kind in R2000
and their R12 forms in R12.

    true_drawing_dxf.py BIN_DIR CORPUS_DIR FIGURES_PLOT DXFCHECK
"""
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_run import HostFailed, run_host  # noqa: E402

# Reserved field 3: plotter-true scale (bit 0) and drawing (bit 1) remembered.
CONFIG = "TARVOK 1.52 * Konfigrationsdatei \r\n#1\r\n3,15,C:%s\r\n"
# What the figures plot makes of each new kind, by DXF version: in R12 its
# pens' widths turn lines, arcs and splines into wide polylines, solid fills
# into SOLIDs.
FIGURES_KINDS = {
    "R2000": {"ARC", "SPLINE", "LWPOLYLINE", "HATCH", "LINE"},
    "R12": {"POLYLINE", "SOLID"},
}


def import_and_check(bin_dir, dxfcheck, plot, version):
    """The problems of one plot saved in one version, and the types it holds."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "TARVOK.CFG"), "w", newline="") as f:
            f.write(CONFIG % bin_dir)
        dxf = os.path.join(work, "out.dxf")
        try:
            run_host(os.path.join(bin_dir, "cadhost"), os.path.join(work, "import"),
                     ["FILEDIA", "0", "tarvok", plot, ""],
                     ["--load", os.path.join(bin_dir, "tarvok"), "--cwd", work, "--save", dxf,
                      "--dxf-version", version], timeout=120)
        except HostFailed as e:
            return [f"{os.path.basename(plot)} {version}: {e}"], set()
        check = subprocess.run(["/usr/bin/python3", dxfcheck, "--strict", "--json", dxf], capture_output=True,
                               text=True)
        if check.returncode != 0:
            return [f"{os.path.basename(plot)} {version}: dxfcheck: {check.stdout[-600:]} {check.stderr[-600:]}"], set()
        return [], set(json.loads(check.stdout)["entities_by_type"])


def main():
    bin_dir, corpus, figures, dxfcheck = (os.path.abspath(a) for a in sys.argv[1:5])
    plots = sorted(os.path.join(corpus, f) for f in os.listdir(corpus)
                   if not f.endswith((".md", ".json", ".sh")) and os.path.isfile(os.path.join(corpus, f)))
    jobs = [(p, v) for p in plots + [figures] for v in ("R12", "R2000")]
    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda j: import_and_check(bin_dir, dxfcheck, *j), jobs))
    failures = [problem for problems, _ in results for problem in problems]
    for (plot, version), (_, kinds) in zip(jobs, results):
        if plot == figures and not FIGURES_KINDS[version] <= kinds:
            failures.append(f"figures {version}: holds {sorted(kinds)}, lacks {sorted(FIGURES_KINDS[version] - kinds)}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(jobs)} imports checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
