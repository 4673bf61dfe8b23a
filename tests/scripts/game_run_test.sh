#!/usr/bin/env bash
# Scripted play of the real game: the title, the model selection and back, the quit confirmation ending the
# game. The shots are compared loosely (block averages) with the pictures under tests/golden/app.
# Usage: game_run_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
src=$2
golden=$src/../golden/app
limit=15

expect_status 0 "title run" -- "$bin" --headless --script "$src/plays/title.txt" --out "$work" --seed 3 \
  --sound-log "$work/sounds.log" --data-dir "$work/data" --photos-dir "$work/photos"
expect_text "$work/err" "script: the game ended at line 21" "title run"
[[ ! -e "$work/never.png" ]] || fail "the run went on after the game ended"
for name in home select quit; do
  if [[ ! -f "$work/$name.png" ]]; then
    fail "no shot $name.png"
  elif ! python3 "$src/pngdiff.py" compare "$work/$name.png" "$golden/title_$name.png" "$limit"; then
    kept=${MV_ARTEFACTS:-/tmp}/mirthvale-game-run
    mkdir -p "$kept" && cp "$work/$name.png" "$kept/"
    fail "$name.png (kept in $kept) does not look like $golden/title_$name.png; when the change is meant," \
      "renew it: $src/pngdiff.py thumbnail $kept/$name.png $golden/title_$name.png 8"
  fi
done
grep -qE '^[0-9]+\.[0-9]{3} effect Sounds/button_play\.mp3$' "$work/sounds.log" ||
  fail "the sound log lacks the play button: $(cat "$work/sounds.log")"
[[ -f "$work/data/data.sqlite" ]] || fail "the content database was not installed into --data-dir"

finish
