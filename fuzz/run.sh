#!/usr/bin/env bash
# Builds one fuzz target with CMake (FUZZ=ON, clang; build-fuzz/) and runs it
# for a bounded time on its seeds, with the options fuzz/CMakeLists.txt gives
# it (input length, dictionary).
#   fuzz/run.sh TARGET [SECONDS] [WORKERS]   (defaults: 120 s, 1 worker)
#   TARGET: plot plot_host dxf dcl config menu autoload dospath content
# The corpus grows in build-fuzz/work/TARGET/corpus; findings (crash-*,
# leak-*, timeout-*) land in build-fuzz/work/TARGET/. Needs
# tools/setup.sh --fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: fuzz/run.sh TARGET [SECONDS] [WORKERS]}
seconds=${2:-120}
workers=${3:-1}
build=${FUZZ_BUILD:-$root/build-fuzz}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DFUZZ=ON >/dev/null
fi
if [ ! -f "$build/fuzz/$target.args" ]; then
  echo "fuzz/run.sh: unknown target $target" >&2
  exit 2
fi
cmake --build "$build" --target "fuzz_$target"
work=$build/work/$target
mkdir -p "$work/corpus"
while read -r seed; do
  [ -n "$seed" ] && cp -n "$seed" "$work/corpus/"
done < "$build/fuzz/$target.seeds"

mapfile -t args < "$build/fuzz/$target.args"
args+=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/"
       -print_final_stats=1)
[ "$workers" -gt 1 ] && args+=(-fork="$workers")
run=("$build/fuzz/fuzz_$target")
# The path layer makes, renames and removes files: should it ever resolve
# outside its own tree, an unprivileged user keeps that from mattering.
if [ "$target" = dospath ] && [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work"
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${run[@]}")
fi
# Scratch files (each worker makes its own folder) go to memory: on a disk,
# a file replaced by renaming is written out at once, and that wait was most
# of a run. The folder goes at the end, with what stopped workers left.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/tarvok-fuzz.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
  [ "$target" = dospath ] && [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$TMPDIR"
fi
cd "$work"
"${run[@]}" "${args[@]}" "$work/corpus"
