#!/usr/bin/env bash
# Random play: EVENTS events of taps, drags, several fingers, Back, waits, trips to the background and taps
# aimed at the controls used least end with the game still running (quitting is not allowed), with every
# event counted, every scene reached and the coverage printed. Run in the sanitized build, any memory fault
# or leak fails it. The long runs are made by hand (docs/robustness.md).
# Usage: monkey_test.sh MIRTHVALE [EVENTS [SCENES [FLAGS...]]]; MONKEY_SEED (default 4) seeds the play.
source "$(dirname "$0")/lib.sh"
bin=$1
events=${2:-5000}
scenes_wanted=${3:-4}
shift $(($# < 3 ? $# : 3))

expect_status 0 "monkey run" -- "$bin" --headless --monkey "$events" --seed "${MONKEY_SEED:-4}" "$@" \
  --data-dir "$work/data" --photos-dir "$work/photos"
expect_text "$work/out" "monkey: $events events sent" "monkey run"
scenes=$(sed -nE 's/.* ([0-9]+) scenes visited.*/\1/p' "$work/out")
((${scenes:-0} >= scenes_wanted)) || fail "the monkey reached $scenes of $scenes_wanted scenes: $(head -1 "$work/out")"
! grep -q "the game ended" "$work/err" || fail "the game ended: $(grep "the game ended" "$work/err")"
# Photos, not the files beside them (recipes).
saved=$(sed -nE 's/.* ([0-9]+) photos saved.*/\1/p' "$work/out")
jpegs=$(find "$work/photos" -name '*.jpg' | wc -l)
[[ $saved == "$jpegs" ]] || fail "the monkey counted $saved photos saved, the album holds $jpegs"
grep '^monkey: [0-9]\|^monkey: scene' "$work/out" | sed 's/^/    /'

finish
