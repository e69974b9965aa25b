#!/usr/bin/env bash
# plt2dxf against the independent converter hp2xx (-q -m dxf) on the gnuplot
# surfaces of make_plots.sh at three sizes, plain HPGL and HP-GL/2 PE; against
# the floor program (bench_floor: parse and write, nothing else) at the
# largest plain size; plotter-true drawing (--true-drawing) against the option
# off at the largest size, plain and PE (every pen of the PE plot has a width:
# at most 1.1); on one CPU (taskset -c 0) against all CPUs at the middle
# size; and the peak memory of every process at the largest size. Times come
# from interleaved pairs of runs (pairs.py), quoted as medians of the ratios.
#   usage: bench/compare/run.sh [BUILD_DIR]     (default: build)
#   SIZES="10000 100000 1000000"  segment counts (the first three figures)
#   PAIRS=N                       pairs of runs per figure (default 5)
#   INKSCAPE=1                    also Inkscape's HPGL import at each size,
#                                 stopped after INKSCAPE_LIMIT seconds (900)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
"$root/tools/setup.sh" --bench
cmake --build "$build" --target bench_floor plt2dxf >/dev/null
work=${BENCH_WORK:-$build/bench-big}
read -r -a sizes <<< "${SIZES:-10000 100000 1000000}"
pairs=${PAIRS:-5}
limit=${INKSCAPE_LIMIT:-900}
bin=$build/bin
here=$root/bench/compare
mkdir -p "$work"
for n in "${sizes[@]}"; do
  [ -f "$work/surface_${n}_pe.hpgl" ] || "$here/make_plots.sh" "$n" "$work" >/dev/null
done
small=${sizes[0]} middle=${sizes[1]:-${sizes[0]}} large=${sizes[-1]}
results=$work/results.jsonl
: > "$results"
pair() {  # LABEL 'COMMAND A' 'COMMAND B'
  /usr/bin/python3 "$here/pairs.py" --pairs "$pairs" "$@" | tee -a "$results" >/dev/null
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs; $pairs pairs per figure"
for n in "${sizes[@]}"; do
  for kind in "" _pe; do
    plot=$work/surface_$n$kind.hpgl
    pair "hp2xx / plt2dxf, $n${kind:+ PE}" "hp2xx -q -m dxf -f $work/out_hp2xx.dxf $plot" "$bin/plt2dxf --classic -o $work/out.dxf $plot"
  done
done
for kind in "" _pe; do
  plot=$work/surface_$large$kind.hpgl
  pair "true drawing / off, $large${kind:+ PE}" "$bin/plt2dxf --true-drawing -o $work/out_td.dxf $plot" \
    "$bin/plt2dxf -o $work/out.dxf $plot"
done
plot=$work/surface_$large.hpgl
pair "plt2dxf / floor, $large" "$bin/plt2dxf --classic -o $work/out.dxf $plot" "$bin/bench_floor $plot $work/out_floor.dxf"
plot=$work/surface_$middle.hpgl
pair "one CPU / all, $middle" "taskset -c 0 $bin/plt2dxf --classic -o $work/out.dxf $plot" "$bin/plt2dxf --classic -o $work/out.dxf $plot"
if [ "${INKSCAPE:-0}" = 1 ]; then
  for n in "${sizes[@]}"; do
    plot=$work/surface_$n.hpgl
    pair "inkscape / plt2dxf, $n" "timeout $limit /usr/bin/python3 /usr/share/inkscape/extensions/hpgl_input.py $plot" \
      "$bin/plt2dxf --classic -o $work/out.dxf $plot"
  done
fi
for kind in "" _pe; do
  /usr/bin/python3 "$here/peaks.py" "$work/peaks$kind.json" "$bin/plt2dxf" --classic -o "$work/out.dxf" "$work/surface_$large$kind.hpgl"
done
/usr/bin/python3 - "$results" "$work/peaks.json" "$work/peaks_pe.json" "$large" <<'PY'
import json, sys
results, peaks, large = sys.argv[1], sys.argv[2:4], sys.argv[4]
print(f"{'figure':<32} {'A s':>8} {'B s':>8} {'A/B':>7}  (min-max)")
for line in open(results):
    r = json.loads(line)
    bad = "  (a run failed)" if r["failed"] else ""
    print(f"{r['label']:<32} {r['a_s']:>8.3f} {r['b_s']:>8.3f} {r['ratio']:>7.2f}  ({r['ratio_min']:.2f}-{r['ratio_max']:.2f}){bad}")
for path, kind in zip(peaks, ("plain", "PE")):
    p = json.load(open(path))
    procs = ", ".join(f"{q['name']} {q['peak_mb']}" for q in p["processes"])
    print(f"peak MB at {large}, {kind}: all processes at once {p['together_mb']}, "
          f"sum of their peaks {p['peak_sum_mb']} ({procs})")
PY
