#!/bin/sh
# Writes the demo data set into a fresh folder, starts the program there headless (the sound
# manager mixes into a sink that plays at the real pace) for some frames and checks that it
# ended cleanly with its sound manager running. Arguments: make_demo_data, HAZU07ZV.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" "$work/demo"
# The title's opening movie is part of the set.
test -s "$work/demo/MOVIE/MV01.wmv"
cp "$2" "$work/demo/HAZU07ZV"
mkdir "$work/home" "$work/run"
cd "$work/demo"
# Its own home and instance lock, so that it runs beside any other copy of the program. The
# frames reach past the title's movie, which plays to its end on the headless sound sink; a
# movie that never ends fails the run instead of holding it.
HOME="$work/home" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/run" \
  timeout -k 5 60 ./HAZU07ZV --headless --frames 600
log=$(find "$work/home" -name H07ERROR.TXT | head -n 1)
test -n "$log"
if grep -q "no sound device" "$log"; then
  echo "the sound manager did not start" >&2
  exit 1
fi
