#!/usr/bin/env bash
# Scripted play from the title to a saved photo: the photo is a whole JPEG of the visible area in the album
# folder under --photos-dir, named by the local date and time on the virtual clock, and picking a dress changes
# what the dress scene shows.
# Usage: photo_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
src=$2
# Photos are named in local time; the virtual clock starts at 2023-11-14 22:13:20 UTC.
export TZ=UTC

expect_status 0 "photo run" -- "$bin" --headless --script "$src/plays/photo.txt" --out "$work" --seed 5 \
  --data-dir "$work/data" --photos-dir "$work/photos"
photos=("$work"/photos/Mirthvale/*.jpg)
if [[ ${#photos[@]} != 1 || ! -f ${photos[0]} ]]; then
  fail "wanted one photo in photos/Mirthvale, found: $(ls -R "$work/photos" 2>/dev/null | tr '\n' ' ')"
else
  [[ $(head -c 2 "${photos[0]}" | od -An -tx1 | tr -d ' ') == ffd8 ]] || fail "the photo is not a JPEG"
  [[ $(basename "${photos[0]}") =~ ^Mirthvale\ 2023-11-14\ 22-[0-5][0-9]-[0-5][0-9]\.jpg$ ]] ||
    fail "the photo is named '$(basename "${photos[0]}")', wanted the virtual clock's date and time"
  size=$(identify -format "%wx%h" "${photos[0]}")
  [[ $size == 640x1138 ]] || fail "the photo is $size, wanted 640x1138"
fi
[[ -z $(find "$work/photos" -name '*.tmp*' -o -name '.*' -type f) ]] || fail "a temporary file was left in the album"
expect_text "$work/err" "alert: Saved! The photo is in the album and in your Pictures folder." "photo run"
# Where the photo went, in the game's language.
expect_status 0 "photo run in German" -- "$bin" --headless --script "$src/plays/photo.txt" --out "$work/de" \
  --seed 5 --lang de --data-dir "$work/data-de" --photos-dir "$work/photos-de"
expect_text "$work/err" "alert: Gespeichert! Das Foto ist im Album und im Ordner Bilder." "photo run in German"
change=$(python3 "$src/pngdiff.py" distance "$work/undressed.png" "$work/dressed.png")
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 1 else 1)" "$change" ||
  fail "picking a dress changed the dress scene by only $change"

finish
