#!/usr/bin/env bash
# Drawing on a photo again from the album, in the real binary: the photo the game saved (with its recipe)
# opens from the album's big view in the share scene as it was; saving it there gives a new photo with the
# same pixels and its own recipe, the old photo and recipe stay byte for byte, and Back returns to the album.
# Usage: album_reopen_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
plays=$2/plays
seed=4
album=$work/photos/Mirthvale

# Doodled with four pens on another backdrop, so that drawing again is part of what is compared.
expect_status 0 "photo" -- "$bin" --headless --script "$plays/doodled_photo.txt" --out "$work/photo" --seed $seed \
  --data-dir "$work/data" --photos-dir "$work/photos"
shopt -s nullglob
first=("$album"/*.jpg)
((${#first[@]} == 1)) || fail "the game saved ${#first[@]} photos, wanted 1"
[[ -f ${first[0]}.recipe ]] || fail "the photo has no recipe beside it"
cp "${first[0]}" "$work/old.jpg"
cp "${first[0]}.recipe" "$work/old.recipe"

# Title -> album -> the photo big -> draw on it again -> save -> back to the album -> title.
cat >"$work/reopen.txt" <<'SCRIPT'
size 720 1280
lang en
wait 1
tap 320 99
wait 1
expect-scene AlbumScene
tap 114 833
wait 1
shot big.png
tap 560 83
wait 1.5
expect-scene ShareScene
expect-sound Sounds/button_play.mp3
shot reopened.png
tap 565 915
wait 1
expect-sound Sounds/button_camera.mp3
back
wait 1
expect-scene AlbumScene
shot album_again.png
back
wait 0.5
back
wait 1
expect-scene HomeScene
SCRIPT
expect_status 0 "reopen" -- "$bin" --headless --script "$work/reopen.txt" --out "$work/reopen" --seed $seed \
  --data-dir "$work/data" --photos-dir "$work/photos"

# The whole screen, buttons and undo included, as it was when the photo was taken.
same=$(python3 "$2/pngdiff.py" distance "$work/photo/doodled.png" "$work/reopen/reopened.png")
[[ $same == 0.00 ]] || fail "the reopened share scene differs from the one the photo was taken in by $same"
photos=("$album"/*.jpg)
((${#photos[@]} == 2)) || fail "${#photos[@]} photos after saving the reopened one, wanted 2"
cmp -s "$work/old.jpg" "${first[0]}" || fail "the old photo changed"
cmp -s "$work/old.recipe" "${first[0]}.recipe" || fail "the old recipe changed"
for photo in "${photos[@]}"; do
  [[ $photo == "${first[0]}" ]] && continue
  cmp -s "$photo" "${first[0]}" || fail "the new photo's pixels differ from the old one's: $(basename "$photo")"
  [[ -f $photo.recipe ]] || fail "the new photo has no recipe"
done

finish
