#!/usr/bin/env bash
# Two games on one data folder at once, PAIRS times: each keeps four surprise outfits with the hanger. Counts
# the looks a game heard kept ("look_keep") that are not on the shelf afterwards, and the keeps refused.
# Usage: two_games_test.sh MIRTHVALE TEST_SOURCE_DIR [PAIRS]
source "$(dirname "$0")/lib.sh"
bin=$1
src=$2
pairs=${3:-2}
lost=0 refused=0 kept=0
for ((pair = 1; pair <= pairs; ++pair)); do
  data=$work/data-$pair
  for game in 1 2; do
    run=$work/$pair-$game
    mkdir -p "$run"
    "$bin" --headless --script "$src/plays/keep_four.txt" --out "$run" --seed "$pair$game" --data-dir "$data" \
      --sound-log "$run/sounds.log" >"$run/out" 2>"$run/err" &
  done
  wait || fail "pair $pair: a game did not end normally"
  logs=$(cat "$work/$pair"-{1,2}/{out,err})
  heard=$(cat "$work/$pair"-{1,2}/sounds.log | grep -c 'Sounds/look_keep.mp3' || true)
  again=$(grep -c 'it is on the shelf already' <<<"$logs" || true)
  no=$(grep 'LookShelf' <<<"$logs" | grep -vc 'it is on the shelf already' || true)
  rows=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select count(*) from looks").fetchone()[0])' "$data/looks.sqlite")
  gone=$((heard - again - rows))
  echo "pair $pair: $heard heard kept ($again of them there already), $rows on the shelf, $no refused, $gone lost"
  lost=$((lost + gone)) refused=$((refused + no)) kept=$((kept + rows))
done
echo "$pairs pairs: $kept looks on the shelves, $lost lost, $refused keeps refused"
((lost == 0)) || fail "$lost looks heard kept are not on the shelf"
((refused == 0)) || fail "$refused keeps were refused"
finish
