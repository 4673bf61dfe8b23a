#!/usr/bin/env bash
# The one-frame demos of the headless backend: each writes a PNG of its surface's size, the same bytes on
# every run, and refuses a missing output path.
# Usage: demo_test.sh SCRIPTS_DIR ENGINE_DEMO WIDGETS_DEMO
scripts=$1
source "$scripts/lib.sh"

check_demo() {
  local demo=$1 size=$2 name
  name=$(basename "$demo")
  expect_status 2 "$name without an output path" -- "$demo"
  expect_status 0 "$name first run" -- "$demo" "$work/$name-1.png"
  expect_status 0 "$name second run" -- "$demo" "$work/$name-2.png"
  [[ -s $work/$name-1.png ]] || { fail "$name wrote no picture"; return; }
  [[ $(png_size "$work/$name-1.png") == "$size" ]] || fail "$name: picture is $(png_size "$work/$name-1.png"), wanted $size"
  cmp -s "$work/$name-1.png" "$work/$name-2.png" || fail "$name: two runs gave different pictures"
  # A frame that lost its drawing is one flat colour.
  local colours
  colours=$(PYTHONPATH=$scripts python3 -c 'import sys, pngdiff; _, _, rows = pngdiff.read_png(sys.argv[1]); print(len({p for r in rows for p in r}))' "$work/$name-1.png")
  ((colours >= 8)) || fail "$name: only $colours colours in the picture"
}

check_demo "$2" "320 400"
check_demo "$3" "640 960"
finish
