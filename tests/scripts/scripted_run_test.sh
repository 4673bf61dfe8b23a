#!/usr/bin/env bash
# Scripted headless play: shots of the visible area at one pixel per design unit, repeatable to the byte on
# the virtual clock with a seed, the sound log, and the folders given on the command line.
# Usage: scripted_run_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
plays=$2/plays

run() { # run NAME: plays start.txt into $work/NAME
  expect_status 0 "run $1" -- "$bin" --headless --script "$plays/start.txt" --out "$work/$1" --seed 7 \
    --sound-log "$work/$1/sounds.log" --data-dir "$work/$1/data" --photos-dir "$work/$1/photos"
}

mkdir -p "$work/a" "$work/b"
run a
run b
for shot in first.png later/second.png; do
  [[ -f "$work/a/$shot" ]] || { fail "no shot $shot"; continue; }
  size=$(png_size "$work/a/$shot")
  [[ $size == "640 1138" ]] || fail "$shot is $size, wanted 640 1138"
  cmp -s "$work/a/$shot" "$work/b/$shot" || fail "$shot differs between two runs with the same seed"
done
[[ -f "$work/a/sounds.log" ]] || fail "no sound log"
cmp -s "$work/a/sounds.log" "$work/b/sounds.log" || fail "the sound logs differ between two runs"
[[ -d "$work/a/data" && -d "$work/a/photos" ]] || fail "the data and photos folders were not created"

finish
