#!/usr/bin/env bash
# Prepares BUILD/hostdir as a user's host folder would look after installing
# the importer: runs the real installer from the diskette folder (drive A:)
# on a fresh host folder (cadhost --new-hostdir).
# The installer writes "DRIVE:\hostdir\..." paths, DRIVE being the folder's
# parent, so they hold for any place the folder is copied to with its parent.
# The folder is made beside the old one and put in its place when whole: a
# test that reads the old one meanwhile never sees a half-installed one.
#   usage: prepare-hostdir.sh BUILD_DIR DRIVE
set -euo pipefail
build=$(cd "$1" && pwd)
drive=$2
dir=$build/hostdir
stage=$build/.hostdir-new  # the parent of the new folder while it is made
rm -rf "$stage" "$build/.hostdir-old"
mkdir "$stage"
new=$stage/hostdir
"$build/bin/cadhost" --new-hostdir "$new"
printf 'install\naccept\n' > "$stage/install.scr"
"$build/bin/cadhost" --cwd "$new" --drive "A=$build/diskette" --drive "$drive=$stage" \
    --load "$build/bin/install" --script "$stage/install.scr" --transcript "$new/install.log" >/dev/null
for f in TARVOK.CFG tarvok/tarvok.exe tarvok/tarvok.dcl; do
  if [ ! -e "$new/$f" ]; then
    echo "prepare-hostdir: the installer did not produce $f; see $new/install.log" >&2
    exit 1
  fi
done
if [ -e "$dir" ]; then mv "$dir" "$build/.hostdir-old"; fi
mv "$new" "$dir"
rm -rf "$stage" "$build/.hostdir-old"
