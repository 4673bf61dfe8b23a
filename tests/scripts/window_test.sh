#!/usr/bin/env bash
# The window backend on an X server (run under xvfb-run): the window opens and presents a frame, synthetic
# mouse clicks reach the engine as touches at the right world coordinates, also letterboxed after a resize and
# not at all inside a black bar, the picture is the title scene with black bars, F11 toggles fullscreen,
# Escape, Backspace and Menu arrive as the Back and Menu keys, hiding and showing the window sends the game to
# the background and back, and a close request ends the program cleanly. Usage: window_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
src=$2
: "${DISPLAY:?run under xvfb-run}"
timeout=30

mkfifo "$work/log"
"$bin" --size 360x640 --trace-input --data-dir "$work/data" --photos-dir "$work/photos" 2>"$work/log" &
pid=$!
exec 3<"$work/log"

# expect_line REGEX: reads the program's log until a line matches; the line is left in $line.
expect_line() {
  while IFS= read -r -t "$timeout" line <&3; do
    echo "$line" >>"$work/all.log"
    [[ $line =~ $1 ]] && return 0
  done
  fail "no log line matching '$1'"
  [[ -f "$work/all.log" ]] && sed 's/^/    /' "$work/all.log" >&2
  return 1
}

stop() {
  kill -TERM "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
}

if ! expect_line "first frame presented .*surface 360x640"; then stop; finish; fi
wid=$(xdotool search --sync --onlyvisible --name "^Mirthvale Dress-Up$" | head -n 1)
icon=$(xprop -id "$wid" _NET_WM_ICON)
[[ $icon == *"Icon (128 x 128)"* ]] || fail "the window has no icon: ${icon:0:80}"

# 360 x 640 surface: 16/9 design units per pixel, y up. The points avoid the title's buttons.
xdotool mousemove --window "$wid" 270 100 click 1
expect_line "^touch began" && [[ $line == "touch began 0 480.0 960.0" ]] || fail "click: $line"
expect_line "^touch ended" && [[ $line == "touch ended 0 480.0 960.0" ]] || fail "release: $line"

# Twice as wide: the surface is shown 360 x 640 with 180-pixel bars left and right.
xdotool windowsize --sync "$wid" 720 640
expect_line "^window: showing the 360x640 surface in 720x640 pixels"
xdotool mousemove --window "$wid" 90 320 click 1
xdotool mousemove --window "$wid" 270 160 click 1
expect_line "^touch began" && [[ $line == "touch began 0 160.0 853.3" ]] || fail "letterboxed click: $line"
expect_line "^touch ended" && [[ $line == "touch ended 0 160.0 853.3" ]] || fail "letterboxed release: $line"

# A drag moves the same finger.
xdotool mousemove --window "$wid" 270 100 mousedown 1 mousemove --window "$wid" 405 100 mouseup 1
expect_line "^touch began" && [[ $line == "touch began 0 160.0 960.0" ]] || fail "drag start: $line"
expect_line "^touch moved" && [[ $line == "touch moved 0 400.0 960.0" ]] || fail "drag move: $line"
expect_line "^touch ended" && [[ $line == "touch ended 0 400.0 960.0" ]] || fail "drag end: $line"

# What the window shows now: black bars beside the title scene (compared loosely, as a thumbnail).
import -window "$wid" "$work/window.png"
bars=$(convert "$work/window.png" -crop 180x640+0+0 +repage -format "%[fx:maxima]" info:)
[[ $bars == 0 ]] || fail "the left bar is not black (brightest value $bars)"
convert "$work/window.png" -crop 360x640+180+0 +repage -resize '80x142!' -depth 8 -type TrueColor "$work/shown.png"
python3 "$src/pngdiff.py" compare "$work/shown.png" "$src/../golden/app/title_home.png" 15 ||
  fail "the window does not show the title scene"

# F11: fullscreen on a 1280 x 1024 screen shows the surface 1.6 times as large, 352 pixels from the left.
xdotool key F11
expect_line "^window: showing" && [[ $line == *"in 1280x1024 pixels" ]] || fail "fullscreen: $line"
xdotool mousemove --window "$wid" 496 256 click 1
expect_line "^touch began" && [[ $line == "touch began 0 160.0 853.3" ]] || fail "fullscreen click: $line"
xdotool key F11
expect_line "^window: showing" && [[ $line == *"in 720x640 pixels" ]] || fail "back from fullscreen: $line"

# Keys, typed into the window under the pointer.
xdotool key Escape BackSpace Menu
expect_line "^key" && [[ $line == "key back" ]] || fail "Escape: $line"
expect_line "^key" && [[ $line == "key back" ]] || fail "Backspace: $line"
expect_line "^key" && [[ $line == "key menu" ]] || fail "Menu: $line"

# Hidden (as when minimised) the game goes to the background, shown again to the foreground, and plays on.
xdotool windowunmap --sync "$wid"
expect_line "^window: in the (back|fore)ground" && [[ $line == "window: in the background" ]] || fail "unmapped: $line"
xdotool windowmap --sync "$wid"
expect_line "^window: in the (back|fore)ground" && [[ $line == "window: in the foreground" ]] || fail "mapped: $line"
xdotool mousemove --window "$wid" 270 160 click 1
expect_line "^touch began" && [[ $line == "touch began 0 160.0 853.3" ]] || fail "click after showing: $line"

stop
if [[ $status != 0 ]]; then
  fail "exit status $status after the close request"
  cat <&3 | sed 's/^/    /' >&2
fi
finish
