#!/usr/bin/env bash
# Whole-process start-up to the first presented frame and peak memory, headless and in a window under Xvfb,
# measured with /usr/bin/time -v, beside a bare SDL window (bench/peers/bare_sdl_window) in the same run.
# Usage: bench/startup.sh [BUILD_DIR] (default build/release, configured with -DMV_BUILD_BENCH=ON); RUNS=N.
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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.txt"
dirs=(--data-dir "$work/data" --photos-dir "$work/photos")

# measure NAME COMMAND...: median wall time and peak resident set over $runs runs, each on fresh folders.
measure() {
  local name=$1
  shift
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/data" "$work/photos"
    /usr/bin/time -v "$@" 2>"$work/time.txt" >/dev/null
    awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); printf "%.3f ", t[n - 1] * 60 + t[n]}
                /Maximum resident set size/ {print $2}' "$work/time.txt"
    grep -o 'first frame presented [0-9]* ms' "$work/time.txt" >>"$work/inside.txt" || true
  done | sort -n | awk -v name="$name" -v out="$work/last.txt" '{ wall[NR] = $1; rss[NR] = $2 }
      END { m = int((NR + 1) / 2); printf "%-34s median %.3f s wall, peak RSS %.1f MiB (median of %d runs)\n",
            name, wall[m], rss[m] / 1024, NR; printf "%f %f\n", wall[m], rss[m] / 1024 > out }'
}

# first_present: the median of the in-process "first frame presented N ms" lines since the last call.
first_present() {
  grep -o '[0-9]*' "$work/inside.txt" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
  : >"$work/inside.txt"
}

if [[ $mode == all ]]; then
  measure "headless, to the first frame" "$bin" --headless --script "$work/empty.txt" "${dirs[@]}"
  # One X server for all window runs, so that its start is not counted.
  exec xvfb-run -a -s "-screen 0 1280x1400x24" "$0" --window-only "$build"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_VIDEODRIVER=x11
: >"$work/inside.txt"
measure "bare SDL window, to the first frame" "$build/bench/bare_sdl_window"
read -r bareWall bareRss <"$work/last.txt"
barePresent=$(first_present)
measure "window (Xvfb), to the first frame" "$bin" --frames 1 "${dirs[@]}"
read -r gameWall gameRss <"$work/last.txt"
gamePresent=$(first_present)
awk -v gw="$gameWall" -v bw="$bareWall" -v gp="$gamePresent" -v bp="$barePresent" -v gr="$gameRss" -v br="$bareRss" \
  'BEGIN { printf "window start: %.3f s against %.3f s bare (%.2fx wall); first present %d ms against %d ms (%.2fx)\n",
           gw, bw, gw / bw, gp, bp, gp / bp; printf "window start peak RSS: %.1f MiB, bare + %.1f MiB\n", gr, gr - br }'

