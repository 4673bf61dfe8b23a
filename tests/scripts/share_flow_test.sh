#!/usr/bin/env bash
# A makeover taken to the share scene: another backdrop, a stroke with each of the six pens, the eraser, a
# photo in --photos-dir that decodes as a JPEG of the whole visible area, and back to the dress scene.
# Usage: share_flow_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
plays=$2/plays

out=$work/share
mkdir -p "$out"
expect_status 0 "play share" -- "$bin" --headless --script "$plays/share.txt" --out "$out" --seed 11 \
  --data-dir "$out/data" --photos-dir "$out/photos" --sound-log "$out/sounds.log"
cp "$work/err" "$out/err"

for pen in 0 1 2 3 4 5; do
  expect_text "$out/err" "-----------ShareScene clickPens  tag is $pen" "pen button $pen"
done
expect_text "$out/err" "ongridItemClick magicPen path is share/doodles/magic_pen/magic_pen_4.png" "the magic swatch"
expect_text "$out/err" "alert: Saved! The photo is in the album and in your Pictures folder." "the saved-photo alert"
expect_text "$out/sounds.log" "effect Sounds/button_camera.mp3" "the camera sound"
expect_text "$out/sounds.log" "effect Sounds/button_previous.mp3" "the previous sound"

for shot in 02_share 04_pens 06_doodled 07_erased 09_back; do
  [[ -f "$out/$shot.png" ]] || fail "no shot $shot"
done
cmp -s "$out/04_pens.png" "$out/06_doodled.png" && fail "the pens drew nothing"
cmp -s "$out/06_doodled.png" "$out/07_erased.png" && fail "the eraser cut nothing"

photos=("$out"/photos/Mirthvale/*.jpg)
if [[ ${#photos[@]} != 1 || ! -f ${photos[0]} ]]; then
  fail "not one photo in the album: ${photos[*]}"
else
  size=$(python3 - "${photos[0]}" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:2] == b"\xff\xd8", "not a JPEG"
i = 2
while i < len(data):
    marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
    if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
        height, width = struct.unpack(">HH", data[i + 5:i + 9])
        print(width, height)
        break
    i += 2 + length
PY
  ) || fail "the photo does not decode as a JPEG"
  [[ $size == "640 1138" ]] || fail "the photo is '$size', not 640 x 1138"
fi

finish
