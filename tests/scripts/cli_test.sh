#!/usr/bin/env bash
# The program's exit statuses: help and version, bad flags, unreadable and malformed scripts, failed
# expectations. A start that fails on its command line or script creates no folder. Usage: cli_test.sh
# MIRTHVALE
source "$(dirname "$0")/lib.sh"
bin=$1
dirs=(--data-dir "$work/data" --photos-dir "$work/photos")

expect_status 0 "--version" -- "$bin" --version
grep -qE '^mirthvale [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version printed: $(cat "$work/out")"

expect_status 0 "--help" -- "$bin" --help
expect_text "$work/out" "--headless --script FILE" "--help"
expect_text "$work/out" "en, zh, fr, it, de, es, ru or ko" "--help"

expect_status 2 "unknown flag" -- "$bin" --bogus
expect_text "$work/err" "unknown argument: --bogus" "unknown flag"
expect_text "$work/err" "Usage:" "unknown flag"

expect_status 2 "missing value" -- "$bin" --headless --script
expect_text "$work/err" "--script needs a value" "missing value"

expect_status 2 "unreadable script" -- "$bin" --headless --script "$work/none.txt" "${dirs[@]}"
expect_text "$work/err" "cannot read $work/none.txt" "unreadable script"

expect_status 2 "a folder as the script" -- "$bin" --headless --script "$work" "${dirs[@]}"
expect_text "$work/err" "cannot read $work" "a folder as the script"

printf '# fine so far\nwait 0.1\n\ntap 320\n' >"$work/bad.txt"
expect_status 2 "malformed line" -- "$bin" --headless --script "$work/bad.txt" "${dirs[@]}"
expect_text "$work/err" "$work/bad.txt:4: usage: tap X Y" "malformed line"

for flag in --bogus "--monkey 0" "--size 0x0" "--lang english"; do
  # shellcheck disable=SC2086
  expect_status 2 "$flag with the folders named" -- "$bin" --headless $flag "${dirs[@]}"
done
[[ ! -e "$work/data" && ! -e "$work/photos" ]] ||
  fail "a failed start created the data or photos folder: $(ls "$work")"

# The window without a display: said so, and a failure, instead of a window no one sees.
expect_status 1 "no display" -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --frames 1 "${dirs[@]}"
expect_text "$work/err" "there is no display" "no display"

# A start makes the title's storage folder but no album folder before a photo is saved.
printf 'wait 0.5\n' >"$work/title.txt"
expect_status 0 "the title" -- "$bin" --headless --script "$work/title.txt" "${dirs[@]}"
[[ $(ls -A "$work/photos") == mirthvale ]] || fail "the title made other folders for the photos: $(ls -A "$work/photos")"

printf 'wait 0.1\nexpect-scene NoSuchScene\nshot never.png\n' >"$work/scene.txt"
expect_status 1 "wrong scene" -- "$bin" --headless --script "$work/scene.txt" --out "$work/shots" "${dirs[@]}"
expect_text "$work/err" "line 2: expected the scene NoSuchScene" "wrong scene"
[[ ! -e "$work/shots/never.png" ]] || fail "the run went on after a failed expectation"

printf 'wait 0.1\nexpect-sound Sounds/never_played.mp3\n' >"$work/sound.txt"
expect_status 1 "sound not asked for" -- "$bin" --headless --script "$work/sound.txt" "${dirs[@]}"
expect_text "$work/err" "line 2: the sound Sounds/never_played.mp3 was not asked for" "sound not asked for"

finish
