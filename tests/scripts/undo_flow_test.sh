#!/usr/bin/env bash
# Undo and redo in the real binary: for each of the six pens, the eraser and a backdrop change, the frame after
# undo then redo is the frame after the step, pixel for pixel, and after the undo alone it is the frame before
# the step everywhere but on the redo button, which has woken up. Saving a photo keeps the history.
# Usage: undo_flow_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
src=$2

out=$work/undo
mkdir -p "$out"
expect_status 0 "play undo" -- "$bin" --headless --script "$src/plays/undo.txt" --out "$out" --seed 4 \
  --data-dir "$out/data" --photos-dir "$out/photos"

# Prints how many pixels of A and B differ outside the box X0 Y0 X1 Y1 (shot pixels, y down).
differing() {
  python3 - "$src" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from pngdiff import read_png
a, b = read_png(sys.argv[2]), read_png(sys.argv[3])
x0, y0, x1, y1 = map(int, sys.argv[4:8])
assert a[:2] == b[:2], "the shots differ in size"
width, height, rows_a, rows_b = a[0], a[1], a[2], b[2]
print(sum(1 for y in range(height) for x in range(width)
          if not (x0 <= x < x1 and y0 <= y < y1) and rows_a[y][x] != rows_b[y][x]))
PY
}

for step in pencil highlighters bicolor chalk watercolour magic_pen eraser backdrop; do
  for shot in before after undone redone; do
    [[ -f "$out/${step}_$shot.png" ]] || fail "no shot ${step}_$shot"
  done
  [[ -f "$out/${step}_redone.png" ]] || continue
  cmp -s "$out/${step}_before.png" "$out/${step}_after.png" && fail "$step: the step changed nothing"
  cmp -s "$out/${step}_after.png" "$out/${step}_redone.png" || fail "$step: undo then redo is not the picture after it"
  # The redo button spans x 130..230 and y 10..116 of the shot (it hangs from the top edge).
  n=$(differing "$out/${step}_before.png" "$out/${step}_undone.png" 125 0 235 125) || fail "$step: cannot compare"
  [[ $n == 0 ]] || fail "$step: after the undo $n pixels differ from the picture before the step"
done
n=$(differing "$out/backdrop_before.png" "$out/after_photo_undone.png" 125 0 235 125) || fail "cannot compare"
[[ $n == 0 ]] || fail "after a photo, undo no longer takes back the backdrop ($n pixels differ)"
photos=("$out"/photos/Mirthvale/*.jpg)
[[ ${#photos[@]} == 1 && -f ${photos[0]} ]] || fail "not one photo: ${photos[*]}"

finish
