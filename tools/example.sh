#!/usr/bin/env bash
# Set-up, build, and the main job: import the bundled example plot into a DXF
# and a PNG preview with plt2dxf.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
build/bin/plt2dxf "$@"
