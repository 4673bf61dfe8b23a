#!/usr/bin/env bash
# Scripted plays of touches taken away or cut off mid-gesture, and of tall and odd surfaces: one check for
# each way the game once got stuck, fired a button beneath a dialog or drew the wrong picture.
# Usage: touch_faults_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
pngdiff=$2/pngdiff.py

# play NAME: runs the script read from standard input, with its shots and photos in $work/NAME, and returns
# its exit status. Taps are in world units of a 720 x 1280 surface unless the script sets a size.
play() {
  local name=$1 status=0
  mkdir -p "$work/$name"
  cat >"$work/$name/play.txt"
  "$bin" --headless --script "$work/$name/play.txt" --out "$work/$name" --seed 3 --data-dir "$work/$name/data" \
    --photos-dir "$work/$name/photos" >"$work/$name/out" 2>"$work/$name/err" || status=$?
  return $status
}

# expect_play NAME: play NAME, which must run to its end with every expectation met.
expect_play() {
  local status=0
  play "$1" || status=$?
  if ((status != 0)); then
    fail "$1: the play stopped with status $status"
    tail -3 "$work/$1/err" | sed 's/^/    /' >&2
  fi
}

# distance A B [REGION]: the mean difference of two shots, in REGION (WxH+X+Y) when given.
distance() {
  local a=$1 b=$2
  if [[ -n ${3:-} ]]; then
    convert "$a" -crop "$3" +repage "$a.crop.png"
    convert "$b" -crop "$3" +repage "$b.crop.png"
    a=$a.crop.png b=$b.crop.png
  fi
  python3 "$pngdiff" distance "$a" "$b"
}

# above VALUE LIMIT: VALUE > LIMIT.
above() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)" "$1" "$2"; }

to_dress='wait 1
tap 320 533
wait 1
tap 320 250
wait 1.5
expect-scene DressScene'
to_share="$to_dress
tap 567 1067
wait 0.6
tap 567 1067
wait 0.6
tap 567 1067
wait 1.5
expect-scene ShareScene"
dialog_cancel='420 473'

# 1. A finger holds the home dialog's cancel while Back takes the dialog back and a second finger lands:
# after the fingers lift, the Back key and the dialog it opens still answer.
expect_play dialog_under_held_fingers <<PLAY
$to_dress
tap 30 1100
wait 1
tap 65 858
wait 1
press 0 $dialog_cancel
back
press 1 300 700
release 0 $dialog_cancel
release 1 300 700
wait 1
expect-sound Sounds/up_button.mp3
back
wait 1
tap $dialog_cancel
wait 1
expect-sound Sounds/up_button.mp3
PLAY

# 2a. An icon held while Back opens a dialog: once the dialog is answered, the icons dress her again.
expect_play icon_held_under_dialog <<PLAY
$to_dress
tap 96 252
wait 0.5
press 215 424
wait 0.2
back
release 215 424
wait 0.5
tap $dialog_cancel
wait 1
shot before.png
tap 215 424
wait 0.5
shot after.png
PLAY
above "$(distance "$work/icon_held_under_dialog/before.png" "$work/icon_held_under_dialog/after.png")" 0.5 ||
  fail "icon_held_under_dialog: the icon bar no longer answers"

# 2b. An icon held while a second finger closes the bar: the same category opened again answers.
expect_play icon_held_bar_closed <<PLAY
$to_dress
tap 96 252
wait 0.5
press 0 215 424
press 1 96 252
release 1 96 252
release 0 215 424
wait 0.5
tap 96 252
wait 0.5
shot before.png
tap 215 424
wait 0.5
shot after.png
PLAY
above "$(distance "$work/icon_held_bar_closed/before.png" "$work/icon_held_bar_closed/after.png")" 0.5 ||
  fail "icon_held_bar_closed: the reopened icon bar does not answer"

# 3. A double tap on Play, 0.15 s between the touches, leaves the choice of a girl to the child; a girl
# tapped elsewhere as soon is chosen.
expect_play double_tap_play <<PLAY
wait 1
tap 320 533
wait 0.117
tap 320 533
wait 1.5
expect-scene SelectScene
PLAY
expect_play girl_just_after_play <<PLAY
wait 1
tap 320 533
wait 0.117
tap 193 134
wait 1.5
expect-scene DressScene
PLAY

# 4. Play held while Back opens the quit dialog fires nothing when lifted.
expect_play play_held_under_dialog <<PLAY
wait 1
press 320 533
back
release 320 533
wait 1
expect-scene HomeScene
PLAY

# 5. Two photos a second apart are the same picture: the "saved" message over the scene is not in them.
expect_play two_photos <<PLAY
$to_share
tap 565 918
wait 1
tap 565 918
wait 1
PLAY
photos=("$work"/two_photos/photos/Mirthvale/*.jpg)
if ((${#photos[@]} != 2)) || [[ ! -f ${photos[0]} ]]; then
  fail "two_photos: wanted two photos, found: $(ls "$work/two_photos/photos/Mirthvale" 2>/dev/null | tr '\n' ' ')"
else
  convert "${photos[0]}" "$work/first.png"
  convert "${photos[1]}" "$work/second.png"
  d=$(distance "$work/first.png" "$work/second.png")
  above 0.5 "$d" || fail "two_photos: the second photo differs from the first by $d (the message card is in it)"
fi

# 6. The settings sound item held while sound is off shows the grey "off" speaker, not the "on" one.
expect_play sound_item_pressed <<PLAY
$to_dress
tap 30 1100
wait 1
press 65 966
shot held_on.png
release 65 966
wait 1
press 65 966
shot held_off.png
release 65 966
PLAY
above "$(distance "$work/sound_item_pressed/held_on.png" "$work/sound_item_pressed/held_off.png" 90x90+20+127)" 0.5 ||
  fail "sound_item_pressed: the held item shows the same picture with sound on and off"

# 7. With the pens strip open, the lower edge of the bicolour pen opens the picker instead of closing the strip.
expect_play pen_lower_edge <<PLAY
$to_share
tap 320 40
wait 1
tap 265 146
wait 1
PLAY
grep -q "ShareScene clickPens  tag is 2" "$work/pen_lower_edge/err" ||
  fail "pen_lower_edge: the bicolour pen's lower edge did not open the picker"

# 8. Tall, 3:4 and square surfaces: the composed frame has the rounded visible size, and every scene's
# backdrop reaches all four edges.
edges_covered() { # FILE: no edge row or column of the shot is black
  local w h crop
  read -r w h < <(png_size "$1")
  for crop in "${w}x1+0+0" "${w}x1+0+$((h - 1))" "1x${h}+0+0" "1x${h}+$((w - 1))+0"; do
    above "$(convert "$1" -crop "$crop" +repage -format "%[fx:mean]" info:)" 0.05 || return 1
  done
}
for surface in "1080 2340 640 1387" "1536 2048 720 960" "1080 1080 960 960"; do
  read -r sw sh fw fh <<<"$surface"
  name=surface_${sw}x${sh}
  # Play sits at 533.33 of 1137.78 on 720 x 1280; the girls' group and the next button scale alike.
  expect_play "$name" <<PLAY
size $sw $sh
wait 1
shot title.png
tap $((fw / 2)) $((fh * 469 / 1000))
wait 1
shot select.png
tap $((fw / 2)) $((fh * 220 / 1000))
wait 1.5
shot dress.png
tap $((fw * 886 / 1000)) $((fh * 938 / 1000))
wait 0.6
tap $((fw * 886 / 1000)) $((fh * 938 / 1000))
wait 0.6
tap $((fw * 886 / 1000)) $((fh * 938 / 1000))
wait 1.5
shot share.png
PLAY
  for shot in title select dress share; do
    file=$work/$name/$shot.png
    [[ -f $file ]] || { fail "$name: no $shot shot"; continue; }
    [[ $(png_size "$file") == "$fw $fh" ]] || fail "$name: the $shot frame is $(png_size "$file"), wanted $fw $fh"
    edges_covered "$file" || fail "$name: the $shot backdrop leaves a black edge"
  done
done

finish
