#!/usr/bin/env bash
# Random play: 20,000 events of taps, drags, several fingers, Back, waits and trips to the background end
# with the game still running (quitting is not allowed), past the title, and with every event counted.
# Run in the sanitized build, any memory fault or leak fails it.
# Usage: monkey_test.sh MIRTHVALE [EVENTS]
source "$(dirname "$0")/lib.sh"
bin=$1
events=${2:-20000}

expect_status 0 "monkey run" -- "$bin" --headless --monkey "$events" --seed 11 \
  --data-dir "$work/data" --photos-dir "$work/photos"
expect_text "$work/out" "monkey: $events events sent" "monkey run"
scenes=$(sed -nE 's/.* ([0-9]+) scenes visited.*/\1/p' "$work/out")
((${scenes:-0} >= 2)) || fail "the monkey stayed on one scene: $(cat "$work/out")"
! grep -q "the game ended" "$work/err" || fail "the game ended: $(grep "the game ended" "$work/err")"
sed 's/^/    /' "$work/out"

finish
