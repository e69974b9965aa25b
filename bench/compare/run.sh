#!/usr/bin/env bash
# Imports the big plot files with plt2dxf and converts the same files with the
# independent converters from Debian (hp2xx to DXF, Inkscape's HPGL import to
# SVG), reporting wall time, the ratios and the peak memory of every process
# (plt2dxf, the host and the importer each, and their largest sum at one moment).
#   usage: bench/compare/run.sh [BUILD_DIR]     (default: build)
#   INKSCAPE_LIMIT=SECONDS stops Inkscape's import after that long (default 900).
#   RUNS=N times each conversion N more times after the sampled run and keeps
#   the best (default 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
"$root/tools/setup.sh" --bench
work=${BENCH_WORK:-$build/bench-big}
limit=${INKSCAPE_LIMIT:-900}
runs=${RUNS:-3}
mkdir -p "$work"
[ -f "$work/big_hpgl1.hpgl" ] || "$root/../shared/corpus/make_big.sh" "$work" >/dev/null
# 1,000,000 plain PU/PD segments
if [ ! -f "$work/segments_1m.plt" ]; then
  awk 'BEGIN { print "IN;SP1;"; for (i = 0; i < 1000000; i++) {
         x = (i * 37) % 40000; y = int(i / 1000) * 10
         printf "PU%d,%d;PD%d,%d;\n", x, y, x + 30, y + 5 } }' > "$work/segments_1m.plt"
fi
peaks="/usr/bin/python3 $root/bench/compare/peaks.py --runs $runs"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg); times are the best of $runs runs after the sampled one"
for f in big_hpgl1.hpgl big_hpgl2_pe.hpgl segments_1m.plt; do
  $peaks "$work/$f.plt2dxf.json" "$build/bin/plt2dxf" -o "$work/out_$f.dxf" "$work/$f"
  $peaks "$work/$f.hp2xx.json" hp2xx -q -m dxf -f "$work/out_$f.hp2xx.dxf" "$work/$f"
  $peaks "$work/$f.inkscape.json" timeout "$limit" /usr/bin/python3 \
    /usr/share/inkscape/extensions/hpgl_input.py "$work/$f"
done
/usr/bin/python3 - "$work" "$limit" <<'PY'
import json, sys
work, limit = sys.argv[1], sys.argv[2]
def load(f, tool):
    with open(f"{work}/{f}.{tool}.json") as fh:
        return json.load(fh)
print(f"{'file':<20} {'plt2dxf_s':>9} {'hp2xx_s':>8} {'inkscape_s':>10} {'hp2xx/x':>8} {'inkscape/x':>10}")
for f in ["big_hpgl1.hpgl", "big_hpgl2_pe.hpgl", "segments_1m.plt"]:
    p, h, i = (load(f, t) for t in ("plt2dxf", "hp2xx", "inkscape"))
    ink = f"{i['seconds']:.2f}" if i["exit"] == 0 else f">{limit} (stopped)" if i["exit"] == 124 else "failed"
    bad = " (plt2dxf failed)" if p["exit"] != 0 else ""
    ink_ratio = f"{i['seconds'] / p['seconds']:.2f}" if i["exit"] == 0 else "-"
    print(f"{f:<20} {p['seconds']:>9.2f} {h['seconds']:>8.2f} {ink:>10} {h['seconds'] / p['seconds']:>8.2f} "
          f"{ink_ratio:>10}{bad}")
    procs = ", ".join(f"{q['name']} {q['peak_mb']}" for q in p["processes"])
    print(f"    peak MB: {procs}; all at once {p['together_mb']} (sum of peaks {p['peak_sum_mb']}); "
          f"hp2xx {h['peak_sum_mb']}; inkscape {max(q['peak_mb'] for q in i['processes'])}")
PY
