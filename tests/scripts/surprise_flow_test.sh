#!/usr/bin/env bash
# The surprise button in the real binary: each outfit has a hair style, shoes and either a dress or a top and a
# skirt, never both; the pet stays; every surprise earns a word of praise 2.5 s apart; the same --seed gives the
# same outfits and another seed others.
# Usage: surprise_flow_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
src=$2

play() {
  local out=$work/$1
  mkdir -p "$out"
  expect_status 0 "play surprise, seed $2" -- "$bin" --headless --script "$src/plays/surprise.txt" --out "$out" \
    --seed "$2" --data-dir "$out/data" --sound-log "$out/sounds.log"
  grep -a "a surprise outfit:" "$work/err" | sed 's/.*a surprise outfit://' >"$out/outfits"
}

play first 8
play again 8
play other 9

outfits=$work/first/outfits
[[ $(wc -l <"$outfits") == 4 ]] || fail "not four surprise outfits: $(cat "$outfits")"
while read -r outfit; do
  has() { [[ " $outfit " == *" $1_"* ]]; }
  has hair || fail "no hair in '$outfit'"
  has shoes || fail "no shoes in '$outfit'"
  if has dress; then
    has top && fail "a dress and a top in '$outfit'"
    has skirt && fail "a dress and a skirt in '$outfit'"
  else
    { has top && has skirt; } || fail "neither a dress nor a top and a skirt in '$outfit'"
  fi
  has pet && fail "the pet changed in '$outfit'"
done <"$outfits"
cmp -s "$work/first/outfits" "$work/again/outfits" || fail "the same seed gave other outfits"
cmp -s "$work/first/outfits" "$work/other/outfits" && fail "another seed gave the same outfits"
words=$(grep -c "effect Sounds/word/" "$work/first/sounds.log" || true)
# One for the pet's pick, one for each surprise.
[[ $words == 5 ]] || fail "$words words of praise, not 5"
cmp -s "$work/first/00_pet.png" "$work/first/01_surprise.png" && fail "the surprise changed nothing"

finish
