#!/usr/bin/env bash
# A whole game in the window, for the ThreadSanitizer build (run under xvfb-run): the title, model 2, a dress,
# the next button to the photo scene, a doodle and the camera, with the work queue's own thread installing the
# database, decoding the title's pictures and saving the photo. Any report of the sanitizer fails it (the
# program exits with TSAN_OPTIONS' exitcode). Usage: tsan_window_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
: "${DISPLAY:?run under xvfb-run}"
timeout=60

mkfifo "$work/log"
"$bin" --size 360x640 --trace-input --data-dir "$work/data" --photos-dir "$work/photos" 2>"$work/log" &
pid=$!
exec 3<"$work/log"

expect_line() {
  while IFS= read -r -t "$timeout" line <&3; do
    echo "$line" >>"$work/all.log"
    [[ $line =~ $1 ]] && return 0
  done
  fail "no log line matching '$1'"
  return 1
}

# tap X Y [SECONDS]: a click at world point (X, Y) of the 640-unit-wide world the 360 x 640 surface shows,
# then time for the scene to answer (the window runs on the wall clock).
tap() {
  xdotool mousemove --window "$wid" "$(($1 * 9 / 16))" "$((640 - $2 * 9 / 16))" click 1
  expect_line "^touch ended"
  sleep "${3:-1}"
}

expect_line "first frame presented" || { kill "$pid"; finish; }
wid=$(xdotool search --sync --onlyvisible --name "^Mirthvale Dress-Up$" | head -n 1)
sleep 1
tap 320 533 1.5
tap 320 250 1.5
tap 309 250
tap 215 425
for _ in 1 2 3; do tap 575 1077; done
sleep 1
# A stroke with the pen the scene starts with, then the camera.
xdotool mousemove --window "$wid" 100 300 mousedown 1 mousemove --window "$wid" 200 350 mousemove --window "$wid" 250 300 mouseup 1
expect_line "^touch ended"
tap 565 915 0.5
for _ in $(seq 1 60); do
  compgen -G "$work/photos/Mirthvale/*.jpg" >/dev/null && break
  sleep 0.5
done
compgen -G "$work/photos/Mirthvale/*.jpg" >/dev/null || fail "no photo was saved"
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
cat <&3 >>"$work/all.log"
if [[ $status != 0 ]] || grep -q "ThreadSanitizer" "$work/all.log"; then
  fail "exit status $status"
  grep -A30 "ThreadSanitizer" "$work/all.log" | head -120 | sed 's/^/    /' >&2
fi
finish
