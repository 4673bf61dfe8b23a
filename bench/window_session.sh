#!/usr/bin/env bash
# Peak memory of a whole session in the window under Xvfb: a play script (default the share play: title,
# dressing, the photo, every pen) sent as mouse input with xdotool, against a bare SDL window
# (bench/peers/bare_sdl_window) kept open as long, in the same run. Wall-clock waits are fine here: this is a
# measurement, not a test. Usage: bench/window_session.sh [BUILD_DIR] [SCRIPT] (default build/release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -z ${DISPLAY:-} ]]; then exec xvfb-run -a -s "-screen 0 1280x1400x24" "$0" "$@"; fi
build=$(cd "${1:-$root/build/release}" && pwd)
script=${2:-$root/tests/scripts/plays/share.txt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_VIDEODRIVER=x11

# World units (y up) of a 720 x 1280 surface to window pixels: 1.125 pixels a unit.
xdo_of_script() {
  awk '
    function px(x) { return int(x * 1.125 + 0.5) }
    function py(y) { return int(1280 - y * 1.125 + 0.5) }
    $1 == "wait" { print "sleep " $2 }
    $1 == "tap" { print "xdotool mousemove --window $wid " px($2) " " py($3) " click 1"; print "sleep 0.05" }
    $1 == "press" { print "xdotool mousemove --window $wid " px($2) " " py($3) " mousedown 1" }
    $1 == "move" { print "xdotool mousemove --window $wid " px($2) " " py($3); print "sleep 0.02" }
    $1 == "release" { print "xdotool mousemove --window $wid " px($2) " " py($3) " mouseup 1" }
    $1 == "drag" { print "xdotool mousemove --window $wid " px($2) " " py($3) " mousedown 1";
                   for (i = 1; i <= 10; i++) { print "xdotool mousemove --window $wid " px($2 + ($4 - $2) * i / 10) " " py($3 + ($5 - $3) * i / 10); print "sleep " $6 / 10 }
                   print "xdotool mouseup 1" }
    $1 == "back" { print "xdotool key Escape" }' "$1"
}
xdo_of_script "$script" >"$work/play.sh"

start=$(date +%s.%N)
/usr/bin/time -v "$build/mirthvale" --size 720x1280 --data-dir "$work/data" --photos-dir "$work/photos" \
  2>"$work/game.txt" &
sleep 1.5
wid=$(xdotool search --sync --onlyvisible --name "^Mirthvale Dress-Up$" | head -n 1)
(source "$work/play.sh")
xdotool windowclose "$wid" 2>/dev/null || xdotool key --window "$wid" ctrl+q
wait
seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
/usr/bin/time -v "$build/bench/bare_sdl_window" "$seconds" 2>"$work/bare.txt"
rss() { awk -F': ' '/Maximum resident set size/ { print $2 / 1024 }' "$1"; }
game=$(rss "$work/game.txt") bare=$(rss "$work/bare.txt")
awk -v g="$game" -v b="$bare" -v s="$seconds" \
  'BEGIN { printf "session of %.0f s in the window: peak RSS %.1f MiB, bare SDL window %.1f MiB (bare + %.1f MiB)\n", s, g, b, g - b }'
# Which scenes the session reached, so a run that went astray shows.
grep -oE "(Home|Select|Dress|Share)Scene" "$work/game.txt" | sort | uniq -c | tr '\n' ' ' && echo
grep -o "closed after [0-9]* frames ([0-9]* shown)" "$work/game.txt" || true
