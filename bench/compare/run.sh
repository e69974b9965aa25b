#!/usr/bin/env bash
# plt2dxf against the independent converter hp2xx (-q -m dxf) on two kinds of
# input at several sizes: the gnuplot surfaces of make_plots.sh (plain HPGL
# and HP-GL/2 PE) and random segments from the seeded generator
# make_segments.py (one "PU x,y;PD x,y;" pair per segment, or PE polylines of
# 100 points); a small gnuplot HP-GL/2 colour plot (82 entities); a batch of
# 1,000 small real line plots from the shared corpus, one at a time (hp2xx in
# a shell loop) and four at once (hp2xx under xargs -P 4); against the floor
# program (bench_floor: the same DXF bytes with the same threads, checked
# with cmp) on the largest segment plot; plotter-true drawing (--true-drawing)
# against the option off on the largest surface, plain and PE (every pen of
# the PE plot has a width: at most 1.1); on one CPU (taskset -c 0) against all
# CPUs; and the peak memory of every process at PEAK_SEGMENTS segments.
# Times come from interleaved pairs of runs (pairs.py), quoted as medians of
# the ratios, with the load average before and after each figure; every
# program's output and diagnostics go to /dev/null (hp2xx prints an error per
# point of a PE plot). Ends with the table of figures in markdown, inputs named.
#   usage: bench/compare/run.sh [BUILD_DIR]     (default: build)
#   SIZES="10000 100000 1000000"  segment counts of both kinds of input
#   PAIRS=N                       pairs of runs per figure (default 5)
#   BATCH=N                       plots in the batch (default 1000)
#   PEAK_SEGMENTS=N               size of the peak memory run (default 10000000; 0: none)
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
batch=${BATCH:-1000}
peak_segments=${PEAK_SEGMENTS:-10000000}
limit=${INKSCAPE_LIMIT:-900}
bin=$build/bin
here=$root/bench/compare
corpus=$root/../shared/corpus
mkdir -p "$work"
segments() {  # N [--pe]: the generator's plot, made once
  local plot=$work/segments_$1${2:+_pe}.hpgl
  [ -f "$plot" ] || /usr/bin/python3 "$here/make_segments.py" "$1" "$plot" ${2:+"$2"}
  echo "$plot"
}
for n in "${sizes[@]}"; do
  [ -f "$work/surface_${n}_pe.hpgl" ] || "$here/make_plots.sh" "$n" "$work" >/dev/null
done
[ -f "$work/colour.hpgl" ] || "$here/make_plots.sh" colour "$work" >/dev/null
middle=${sizes[1]:-${sizes[0]}} large=${sizes[-1]}

# The batch: real line plots of the corpus in turn, each under a name of its own.
line_plots=(gp_hpgl_2d.hpgl pu_graph_v1_stick.hpgl pse_hpgl1_plot2d.hpgl kicad_ecc83_B_Cu_sketch_pen2.plt
            ext-hp2xx_win_1.hp pu_pic2plot_v2.hpgl)
rm -rf "$work/batch" "$work/batch_out"
mkdir -p "$work/batch" "$work/batch_out"
for ((i = 0; i < batch; ++i)); do
  cp "$corpus/${line_plots[i % ${#line_plots[@]}]}" "$work/batch/$(printf 'plot_%04d.plt' "$i")"
done

results=$work/results.jsonl
: > "$results"
pair() {  # LABEL INPUT TARGET 'COMMAND A' 'COMMAND B'
  local label=$1 input=$2 target=$3
  shift 3
  /usr/bin/python3 "$here/pairs.py" --pairs "$pairs" "$label" "$@" |
    /usr/bin/python3 -c 'import json, sys; r = json.load(sys.stdin); r["input"], r["target"] = sys.argv[1:3]; print(json.dumps(r))' \
      "$input" "$target" | tee -a "$results" >/dev/null
}
against_hp2xx() {  # LABEL INPUT TARGET PLOT
  pair "$1" "$2" "$3" "hp2xx -q -m dxf -f $work/out_hp2xx.dxf $4" "$bin/plt2dxf --classic -o $work/out.dxf $4"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs; $pairs pairs per figure"
target_at() {  # the hp2xx / plt2dxf target at N segments
  if [ "$1" -ge 100000 ]; then echo ">= 3.0"; elif [ "$1" -ge 10000 ]; then echo ">= 1.5"; else echo ">= 1.0"; fi
}
for n in 1 "${sizes[@]}"; do
  for kind in "" --pe; do
    against_hp2xx "hp2xx / plt2dxf, $n segments${kind:+ PE}" "make_segments.py $n${kind:+ --pe}" "$(target_at "$n")" "$(segments "$n" $kind)"
  done
done
for n in "${sizes[@]}"; do
  for kind in "" _pe; do
    against_hp2xx "hp2xx / plt2dxf, surface $n${kind:+ PE}" "surface_$n$kind.hpgl of make_plots.sh $n" "$(target_at "$n")" "$work/surface_$n$kind.hpgl"
  done
done
against_hp2xx "hp2xx / plt2dxf, colour plot" "make_plots.sh colour (82 entities)" ">= 1.0" "$work/colour.hpgl"
for kind in "" _pe; do
  plot=$work/surface_$large$kind.hpgl
  pair "true drawing / off, surface $large${kind:+ PE}" "surface_$large$kind.hpgl of make_plots.sh $large" "<= 1.1" \
    "$bin/plt2dxf --classic --true-drawing -o $work/out_td.dxf $plot" "$bin/plt2dxf --classic -o $work/out.dxf $plot"
done

pair "hp2xx / plt2dxf, batch of $batch, -j 1" "$batch corpus line plots" ">= 1.3" \
  "sh -c 'cd $work/batch && for f in *.plt; do hp2xx -q -m dxf \$f; done'" \
  "sh -c '$bin/plt2dxf --classic -j 1 -o $work/batch_out $work/batch/*.plt'"
pair "hp2xx / plt2dxf, batch of $batch, -j 4" "$batch corpus line plots" ">= 1.3" \
  "sh -c 'cd $work/batch && ls *.plt | xargs -P 4 -n 1 hp2xx -q -m dxf'" \
  "sh -c '$bin/plt2dxf --classic -j 4 -o $work/batch_out $work/batch/*.plt'"

plot=$(segments "$large")
"$bin/plt2dxf" --classic -o "$work/out.dxf" "$plot" >/dev/null
"$bin/bench_floor" "$plot" "$work/out_floor.dxf" >/dev/null
same_bytes=$(cmp -s "$work/out.dxf" "$work/out_floor.dxf" && echo "same DXF bytes" || echo "DXF bytes DIFFER")
pair "plt2dxf / floor, $large segments" "make_segments.py $large; $same_bytes" "<= 1.5" \
  "$bin/plt2dxf --classic -o $work/out.dxf $plot" "$bin/bench_floor $plot $work/out_floor.dxf"
plot=$(segments "$middle")
pair "one CPU / all, $middle segments" "make_segments.py $middle" "<= 1.2" \
  "taskset -c 0 $bin/plt2dxf --classic -o $work/out.dxf $plot" "$bin/plt2dxf --classic -o $work/out.dxf $plot"
if [ "${INKSCAPE:-0}" = 1 ]; then
  for n in "${sizes[@]}"; do
    plot=$work/surface_$n.hpgl
    pair "inkscape / plt2dxf, surface $n" "make_plots.sh $n" "" \
      "timeout $limit /usr/bin/python3 /usr/share/inkscape/extensions/hpgl_input.py $plot" "$bin/plt2dxf --classic -o $work/out.dxf $plot"
  done
fi
peaks=()
if [ "$peak_segments" != 0 ]; then
  /usr/bin/python3 "$here/peaks.py" "$work/peaks.json" "$bin/plt2dxf" --classic -o "$work/out.dxf" "$(segments "$peak_segments")"
  peaks=("$work/peaks.json" "make_segments.py $peak_segments")
  rm -f "$work/out.dxf"
fi
/usr/bin/python3 - "$results" "${peaks[@]}" <<'PY'
import json, sys
rows = [json.loads(line) for line in open(sys.argv[1])]

def met(r):
    t = r["target"].split()
    if not t:
        return ""
    op, value = t[0], float(t[1])
    return "yes" if (r["ratio"] >= value if op == ">=" else r["ratio"] <= value) else "no"

print("| figure | input | A s | B s | A/B, median (min-max) | target | met | load |")
print("|---|---|---|---|---|---|---|---|")
for r in rows:
    bad = " (a run failed)" if r["failed"] else ""
    print(f"| {r['label']} | {r['input']} | {r['a_s']:.4f} | {r['b_s']:.4f} | "
          f"{r['ratio']:.2f} ({r['ratio_min']:.2f}-{r['ratio_max']:.2f}){bad} | {r['target']} | {met(r)} | "
          f"{r['load'][0]:.1f}-{r['load'][1]:.1f} |")
if len(sys.argv) > 2:
    p = json.load(open(sys.argv[2]))
    procs = ", ".join(f"{q['name']} {q['peak_mb']}" for q in p["processes"])
    mb = p["together_mb"]
    print(f"| peak MB, all processes at once | {sys.argv[3]} | | | {mb} (sum of peaks {p['peak_sum_mb']}: {procs}) "
          f"| <= 450 | {'yes' if mb <= 450 else 'no'} | |")
PY
