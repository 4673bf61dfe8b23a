#!/usr/bin/env bash
# The title and the selection as a player meets them: Back asks before quitting and yes ends the game with
# status 0; each of the four girls, touched on her face from a fresh start, hands over her own model number.
# Usage: frame_flow_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
plays=$2/plays

play() { # play NAME SCRIPT: plays SCRIPT into $work/NAME
  mkdir -p "$work/$1"
  expect_status 0 "play $1" -- "$bin" --headless --script "$2" --out "$work/$1" --data-dir "$work/$1/data" \
    --photos-dir "$work/$1/photos"
  cp "$work/err" "$work/$1/err"
}

play quit "$plays/quit.txt"
expect_text "$work/quit/err" "STSystemFunction::endSession" "the positive answer"
expect_text "$work/quit/err" "script: the game ended at line 11" "the game's end"
for shot in home.png quit.png; do
  [[ -f "$work/quit/$shot" ]] || fail "no shot $shot"
done
cmp -s "$work/quit/home.png" "$work/quit/quit.png" && fail "the quit question did not show"

# Faces in world coordinates on 720 x 1280, where each girl's pixels come first.
faces=("1 150 377" "2 300 237" "3 318 527" "4 470 437")
for face in "${faces[@]}"; do
  read -r model x y <<<"$face"
  sed -e "s/MODEL_X/$x/" -e "s/MODEL_Y/$y/" "$plays/select_model.txt" >"$work/model$model.txt"
  play "model$model" "$work/model$model.txt"
  expect_text "$work/model$model/err" "selectScene Model id is:$model" "model $model"
  [[ $(grep -c "selectScene Model id is:" "$work/model$model/err") == 1 ]] || fail "model $model: not one choice"
done

finish
