#!/usr/bin/env bash
# The album in the real binary: two photos taken in the game and a photo from elsewhere show on the title's
# album, newest first; the big photo's bin asks the grown-ups' gate, and a wrong answer, the dialog's "no"
# and Back each keep the photo; only the right answer and "yes" delete it, with nothing left beside it. With
# one --seed every run asks the same questions, so each run's log tells the next run what to tap.
# Usage: album_flow_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
plays=$2/plays

seed=4
photos=$work/photos
album=$photos/Mirthvale

# Two photos by the game (the same virtual second: the second is named "..._2.jpg").
for run in 1 2; do
  expect_status 0 "photo $run" -- "$bin" --headless --script "$plays/photo.txt" --out "$work/photo$run" \
    --seed $seed --data-dir "$work/photo-data" --photos-dir "$photos"
done
shopt -s nullglob
taken=("$album"/Mirthvale*.jpg)
((${#taken[@]} == 2)) || fail "the game saved ${#taken[@]} photos, wanted 2"
# A photo put there by other means, older than both (a camera's name, dated by the file).
cp "${taken[0]}" "$album/IMG_0001.JPG"
touch -d "2001-01-01 12:00" "$album/IMG_0001.JPG"
newest=$(ls "$album" | grep -- '_2\.jpg$')

# Title -> album -> the newest photo big.
open_newest="tap 320 99
wait 1
expect-scene AlbumScene
tap 114 833
wait 1
expect-sound Sounds/album_open.mp3"
bin_tap="tap 80 83
wait 0.5"
yes="tap 220 473
wait 1"
no="tap 420 473
wait 1"

# run NAME SCRIPT-BODY: plays the title with the body on a copy of the album, keeps the log in $work/NAME.log
# and the album after the run in $work/NAME/album.
run() {
  mkdir -p "$work/$1"
  rm -rf "$work/$1/photos"
  cp -a "$photos" "$work/$1/photos"
  { printf 'size 720 1280\nlang en\nwait 1\n'; echo "$2"; } >"$work/$1.txt"
  expect_status 0 "play $1" -- "$bin" --headless --script "$work/$1.txt" --out "$work/$1" --seed $seed \
    --data-dir "$work/$1/data" --photos-dir "$work/$1/photos"
  cp "$work/err" "$work/$1.log"
}
question() { grep -a "ParentalGate: asks for" "$work/$1.log" | sed -n "$2p" | sed 's/.*asks for //'; }
kept() { [[ -f "$work/$1/photos/Mirthvale/$newest" ]]; }

run first "tap 320 99
wait 1
shot album.png
tap 565 1065
wait 1
$open_newest
shot big.png
$bin_tap
shot gate.png"
read -r a b c <<<"$(question first 1)"
[[ -n $c ]] || fail "the bin asked no question"
kept first || fail "the bin alone deleted the photo"

wrong="$(keys "$a" "$b" $(((c + 1) % 10)))"
run second "$open_newest
$bin_tap
$wrong
$bin_tap"
grep -q "ParentalGate: a wrong answer; the gate closes" "$work/second.log" || fail "the wrong answer was not refused"
kept second || fail "a wrong answer deleted the photo"
read -r d e f <<<"$(question second 2)"

body="$open_newest
$bin_tap
$wrong
$bin_tap
$(keys "$d" "$e" "$f")
shot question.png
$no
$bin_tap"
run third "$body"
kept third || fail "\"no\" deleted the photo"
read -r g h i <<<"$(question third 3)"

body="$body
$(keys "$g" "$h" "$i")
back
wait 1
$bin_tap"
run fourth "$body"
kept fourth || fail "Back on the question deleted the photo"
read -r j k l <<<"$(question fourth 4)"

run fifth "$body
$(keys "$j" "$k" "$l")
$yes
expect-sound Sounds/photo_delete.mp3
shot after.png
tap 565 1065
wait 1
expect-scene AlbumScene
shot album_after.png
tap 565 1065
wait 1
expect-scene HomeScene"
kept fifth && fail "the right answer and yes did not delete the photo"
left=$(ls "$work/fifth/photos/Mirthvale")
[[ $left == "$(ls "$album" | grep -v -- "$newest")" ]] || fail "other files went too or something stayed: $left"
grep -q "AlbumScene: deleted .*$newest" "$work/fifth.log" || fail "no line says which photo was deleted"
# The grid has one card fewer.
cmp -s "$work/first/album.png" "$work/fifth/album_after.png" && fail "the album looks as before the deletion"
# Its thumbnail went with it: the one left is the other two photos'.
thumbs=$(ls "$work/fifth/data/thumbnails" | wc -l)
((thumbs == 2)) || fail "$thumbs thumbnails kept for 2 photos"

finish
