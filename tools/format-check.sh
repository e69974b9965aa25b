#!/usr/bin/env bash
# Checks that the C and C++ sources are formatted as .clang-format says:
# every tracked source, or only the files given. Names each file that is
# not and exits 1; --fix formats them in place instead. The tree is kept as
# Debian 12's clang-format (14) lays it out; another version may differ.
#   tools/format-check.sh [--fix] [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."
fix=no
if [ "${1:-}" = "--fix" ]; then fix=yes; shift; fi
format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || { echo "format-check: $format is missing (tools/setup.sh --format)" >&2; exit 2; }
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' ':!:.deps/*')
fi
if [ $fix = yes ]; then
  "$format" -i --style=file "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! "$format" --style=file "$f" | cmp -s - "$f"; then
    echo "format-check: $f is not formatted (tools/format-check.sh --fix $f)" >&2
    bad=1
  fi
done
[ $bad = 0 ] || echo "format-check: as $("$format" --version) lays them out" >&2
exit $bad
