#!/usr/bin/env bash
# Whole-process start-up to the first presented frame and peak memory, headless and in a window under Xvfb,
# beside a bare SDL window (bench/peers/bare_sdl_window). The window runs come in interleaved pairs
# (bench/startup_pairs.py: game and bare one after the other, the order alternating, each game run on fresh
# folders), so that a change in the machine's load falls on both halves of a pair; the ratio is per pair.
# Usage: bench/startup.sh [BUILD_DIR] (default build/release, configured with -DMV_BUILD_BENCH=ON);
# RUNS=N headless runs (default 5), PAIRS=N window rounds (default 21).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=all
if [[ ${1:-} == --window-only ]]; then
  mode=window
  shift
fi
build=$(cd "${1:-$root/build/release}" && pwd)
bin=$build/mirthvale
runs=${RUNS:-5}
pairs=${PAIRS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.txt"
dirs=(--data-dir "$work/data" --photos-dir "$work/photos")

# peak_rss COMMAND...: the peak resident set in KiB of one run on fresh folders.
peak_rss() {
  rm -rf "$work/data" "$work/photos"
  /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -n 1
}

if [[ $mode == all ]]; then
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/data" "$work/photos"
    /usr/bin/time -f "%e %M" "$bin" --headless --script "$work/empty.txt" "${dirs[@]}" 2>&1 >/dev/null | tail -n 1
  done | sort -g | awk '{ w[NR] = $1; r[NR] = $2 } END { m = int((NR + 1) / 2);
      printf "headless, to the first frame: median %.3f s wall, peak RSS %.1f MiB (%d runs)\n", w[m], r[m] / 1024, NR }'
  # One X server for all window runs, so that its start is not counted.
  exec xvfb-run -a -s "-screen 0 1280x1400x24" "$0" --window-only "$build"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_VIDEODRIVER=x11
python3 "$root/bench/startup_pairs.py" "$pairs" bare="$build/bench/bare_sdl_window" game="$bin"
# Peak memory to the first present, one more pair.
game=$(peak_rss "$bin" --frames 1 "${dirs[@]}")
bare=$(peak_rss "$build/bench/bare_sdl_window")
awk -v g="$game" -v b="$bare" \
  'BEGIN { printf "peak RSS to the first present: %.1f MiB, bare %.1f MiB (bare + %.1f MiB)\n", g / 1024, b / 1024, (g - b) / 1024 }'
