#!/usr/bin/env bash
# Imports the big plot files with plt2dxf and converts the same files with the
# independent converters from Debian (hp2xx to DXF, Inkscape's HPGL import to
# SVG), reporting wall time, peak memory and the ratios.
#   usage: bench/compare/run.sh [BUILD_DIR]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
"$root/tools/setup.sh" --bench
work=${BENCH_WORK:-$build/bench-big}
mkdir -p "$work"
[ -f "$work/big_hpgl1.hpgl" ] || "$root/../shared/corpus/make_big.sh" "$work" >/dev/null
# 1,000,000 plain PU/PD segments
if [ ! -f "$work/segments_1m.plt" ]; then
  awk 'BEGIN { print "IN;SP1;"; for (i = 0; i < 1000000; i++) {
         x = (i * 37) % 40000; y = int(i / 1000) * 10
         printf "PU%d,%d;PD%d,%d;\n", x, y, x + 30, y + 5 } }' > "$work/segments_1m.plt"
fi

measure() {  # label command...: prints "label seconds peakMB"
  local label=$1; shift
  local t0 t1 log
  log=$(mktemp)
  t0=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$log" "$@" >/dev/null 2>&1 || echo "  ($label failed)" >&2
  t1=$(date +%s.%N)
  printf '%s %.2f %.0f\n' "$label" "$(echo "$t1 - $t0" | bc)" "$(echo "$(tail -1 "$log") / 1024" | bc)"
  rm -f "$log"
}

printf '%-28s %10s %10s %10s %9s %9s\n' file plt2dxf_s hp2xx_s inkscape_s hp2xx/x inkscape/x
for f in big_hpgl1.hpgl big_hpgl2_pe.hpgl segments_1m.plt; do
  p=$(measure plt2dxf "$build/bin/plt2dxf" -o "$work/out_$f.dxf" "$work/$f")
  h=$(measure hp2xx hp2xx -q -m dxf -f "$work/out_$f.hp2xx.dxf" "$work/$f")
  i=$(measure inkscape /usr/bin/python3 /usr/share/inkscape/extensions/hpgl_input.py "$work/$f")
  ps=$(echo "$p" | cut -d' ' -f2); hs=$(echo "$h" | cut -d' ' -f2); is=$(echo "$i" | cut -d' ' -f2)
  printf '%-28s %10s %10s %10s %9.2f %9.2f   peak MB: plt2dxf %s hp2xx %s inkscape %s\n' "$f" "$ps" "$hs" "$is" \
    "$(echo "$hs / $ps" | bc -l)" "$(echo "$is / $ps" | bc -l)" \
    "$(echo "$p" | cut -d' ' -f3)" "$(echo "$h" | cut -d' ' -f3)" "$(echo "$i" | cut -d' ' -f3)"
done
