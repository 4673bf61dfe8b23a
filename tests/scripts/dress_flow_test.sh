#!/usr/bin/env bash
# A makeover played from the title on model 2: every step leaves its shot, each step changes the picture, the
# same seed repeats every shot to the byte, and the next button on the last page hands the photo on.
# Usage: dress_flow_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
plays=$2/plays

play() { # play NAME: plays dress.txt into $work/NAME
  mkdir -p "$work/$1"
  expect_status 0 "play $1" -- "$bin" --headless --script "$plays/dress.txt" --out "$work/$1" --seed 11 \
    --data-dir "$work/$1/data" --photos-dir "$work/$1/photos" --sound-log "$work/$1/sounds.log"
  cp "$work/err" "$work/$1/err"
}

play a
play b
shots=(01_dress 02_hair_open 03_hair_picked 04_top_open 05_top_picked 06_page1 07_skirt_picked 08_pets_open
  09_pet_placed 10_pet_dragged 11_page2 12_accessory_picked 13_photo)
previous=
for shot in "${shots[@]}"; do
  file="$work/a/$shot.png"
  [[ -f $file ]] || { fail "no shot $shot"; continue; }
  cmp -s "$file" "$work/b/$shot.png" || fail "$shot differs between two runs with the same seed"
  [[ -n $previous ]] && cmp -s "$previous" "$file" && fail "$shot shows nothing new"
  previous=$file
done
for table in 0 2 3 4 7; do
  expect_text "$work/a/err" "=========table touched $table" "the category button $table"
done
expect_text "$work/a/err" "after reduce loffset is:-640.000000" "the first page turn"
expect_text "$work/a/err" "after reduce loffset is:-1280.000000" "the second page turn"
[[ $(grep -c "after reduce loffset" "$work/a/err") == 2 ]] || fail "the last next button turned the bar again"
[[ $(grep -c "Sounds/word/" "$work/a/sounds.log") == 5 ]] || fail "not one word of praise per pick"

finish
