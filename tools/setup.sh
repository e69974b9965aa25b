#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Runs apt-get as root (through sudo when not root); waits while another
# install holds the package lock.
#   --bench     also what the benchmarks need
#   --fuzz      also clang and its fuzzer for fuzz/run.sh
#   --format    also clang-format for tools/format-check.sh
#   --librecad  also LibreCAD, Qt and Xvfb for the LibreCAD plugin and its
#               tests, and LibreCAD's plugin headers (into .deps/)
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-dev and file: the Debian package's dependencies come from the programs' links.
# hp2xx: the reference for plotter-true scale. libedit: the terminal's line
# editing. lintian: the package test checks the package as Debian would.
packages=(cmake ninja-build g++ pkg-config libgtest-dev
          libcairo2-dev libedit-dev python3-ezdxf python3-matplotlib
          dpkg-dev file groff-base hp2xx lintian)
librecad=no
for arg in "$@"; do
  case "$arg" in
    --bench) packages+=(gnuplot-nox inkscape clang libclang-rt-14-dev) ;;
    --librecad) packages+=(librecad qtbase5-dev xvfb xdotool xauth imagemagick); librecad=yes ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --format) packages+=(clang-format) ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
installed=no
[ ${#missing[@]} -eq 0 ] && installed=yes
[ $installed = no ] && echo "installing: ${missing[*]}"
for attempt in 1 2 3 4 5; do
  [ $installed = yes ] && break
  if $sudo apt-get -o DPkg::Lock::Timeout=300 update -qq &&
     DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq "${missing[@]}"; then
    installed=yes
  else
    echo "apt-get failed (attempt $attempt), retrying in 10 s" >&2
    sleep 10
  fi
done
[ $installed = yes ] || exit 1
if [ $librecad = yes ]; then
  librecad/fetch-headers.sh .deps
fi
