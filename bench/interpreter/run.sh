#!/bin/sh
# Builds the large plot files into a temporary folder and times the
# interpreter over them.
#   bench/interpreter/run.sh [BUILD_DIR]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
work=${BENCH_WORK:-$(mktemp -d)}
[ -f "$work/big_hpgl1.hpgl" ] || "$root/../shared/corpus/make_big.sh" "$work" >/dev/null
cmake --build "$build" --target bench_interpreter
"$build/bin/bench_interpreter" "$work/big_hpgl1.hpgl" "$work/big_hpgl2_pe.hpgl"
