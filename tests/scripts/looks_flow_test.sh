#!/usr/bin/env bash
# Kept looks in the real binary: a look kept with the hanger button comes back from the shelf after a surprise
# outfit, to the pixel, with a word of praise; a new start on the same data folder puts it on again.
# Usage: looks_flow_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
src=$2
data=$work/data
distance() { python3 "$src/pngdiff.py" distance "$1" "$2"; }
below() { python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) < float(sys.argv[2]) else 1)' "$1" "$2"; }

mkdir -p "$work/first" "$work/again"
expect_status 0 "keep and put back a look" -- "$bin" --headless --script "$src/plays/looks.txt" --out "$work/first" \
  --seed 3 --data-dir "$data" --sound-log "$work/first/sounds.log"
[[ -s $data/looks.sqlite ]] || fail "no shelf of looks in the data folder"
changed=$(distance "$work/first/00_dressed.png" "$work/first/02_changed.png")
below 2 "$changed" || fail "the surprise outfit looks like the kept one (distance $changed)"
back=$(distance "$work/first/00_dressed.png" "$work/first/04_restored.png")
below "$back" 0.05 || fail "the look put back differs from the kept one (distance $back)"
# The praise for putting the look back on comes after the shelf opened.
opened=$(awk '$3 == "Sounds/look_shelf.mp3" { print $1; exit }' "$work/first/sounds.log")
[[ -n $opened ]] || fail "the shelf made no sound"
awk -v t="${opened:-0}" '$1 > t && $3 ~ /^Sounds\/word\// { found = 1 } END { exit !found }' "$work/first/sounds.log" ||
  fail "no word of praise for the look put back on"

expect_status 0 "a new start puts the kept look on" -- "$bin" --headless --script "$src/plays/looks_again.txt" \
  --out "$work/again" --seed 4 --data-dir "$data"
fresh=$(distance "$work/first/00_dressed.png" "$work/again/00_fresh.png")
below 2 "$fresh" || fail "a new start shows the kept look before it is put on (distance $fresh)"
# Above the category bar, which shows another page after a new start.
for shot in "$work/first/00_dressed" "$work/again/01_restored"; do convert "$shot.png" -crop 640x740+0+0 +repage "$shot.top.png"; done
again=$(distance "$work/first/00_dressed.top.png" "$work/again/01_restored.top.png")
below "$again" 0.05 || fail "after a new start the look put back differs from the kept one (distance $again)"

finish
