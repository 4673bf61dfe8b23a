#!/usr/bin/env bash
# Whole-process start-up to the first presented frame and peak memory, headless and in a window under Xvfb,
# beside a bare SDL window (bench/peers/bare_sdl_window). The window runs come in interleaved pairs (game and
# bare one after the other, the order alternating), each game run on fresh folders, so that a change in the
# machine's load falls on both halves of a pair; the ratio is taken per pair.
# Usage: bench/startup.sh [BUILD_DIR] (default build/release, configured with -DMV_BUILD_BENCH=ON);
# RUNS=N headless runs (default 5), PAIRS=N window pairs (default 21).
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

# run COMMAND...: one run on fresh folders; prints "FIRST_PRESENT_MS PEAK_RSS_KIB" (present -1 if none).
run() {
  rm -rf "$work/data" "$work/photos"
  /usr/bin/time -v "$@" 2>"$work/time.txt" >/dev/null
  local present
  present=$(grep -o 'first frame presented [0-9]* ms' "$work/time.txt" | grep -o '[0-9]*' || echo -1)
  awk -F': ' -v p="$present" '/Maximum resident set size/ { print p, $2 }' "$work/time.txt"
}

# quartiles FILE COLUMN: "q1 median q3" of one column.
quartiles() {
  awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 }
    function at(q,   i, f) { i = 1 + (NR - 1) * q; f = int(i); return v[f] + (i - f) * (v[f + 1] - v[f]) }
    END { printf "%.3f %.3f %.3f", at(0.25), at(0.5), at(0.75) }'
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
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < pairs; i++)); do
  if ((i % 2)); then
    game=$(run "$bin" --frames 1 "${dirs[@]}")
    bare=$(run "$build/bench/bare_sdl_window")
  else
    bare=$(run "$build/bench/bare_sdl_window")
    game=$(run "$bin" --frames 1 "${dirs[@]}")
  fi
  read -r gp gr <<<"$game"
  read -r bp br <<<"$bare"
  echo "$gp $bp $(awk -v g="$gp" -v b="$bp" 'BEGIN { print g / b }') $gr $br"
done >"$work/pairs.txt"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
read -r g1 gm g3 <<<"$(quartiles "$work/pairs.txt" 1)"
read -r b1 bm b3 <<<"$(quartiles "$work/pairs.txt" 2)"
read -r r1 rm_ r3 <<<"$(quartiles "$work/pairs.txt" 3)"
read -r _ grss _ <<<"$(quartiles "$work/pairs.txt" 4)"
read -r _ brss _ <<<"$(quartiles "$work/pairs.txt" 5)"
printf "first present, %d pairs (median, quartiles): game %.0f ms (%.0f-%.0f), bare SDL window %.0f ms (%.0f-%.0f)\n" \
  "$pairs" "$gm" "$g1" "$g3" "$bm" "$b1" "$b3"
printf "ratio game/bare per pair: median %.2f (quartiles %.2f-%.2f)\n" "$rm_" "$r1" "$r3"
awk -v g="$grss" -v b="$brss" 'BEGIN { printf "peak RSS to the first present: %.1f MiB, bare %.1f MiB (bare + %.1f MiB)\n", g / 1024, b / 1024, (g - b) / 1024 }'
