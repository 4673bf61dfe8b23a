#!/usr/bin/env bash
# cmake --install puts the binary, the assets, the .desktop file and the icon under the prefix, and the
# installed binary finds its assets there. Usage: install_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
build=$1
prefix=$work/prefix

expect_status 0 "cmake --install" -- cmake --install "$build" --prefix "$prefix"
for file in bin/mirthvale share/applications/mirthvale.desktop share/icons/hicolor/scalable/apps/mirthvale.svg; do
  [[ -f "$prefix/$file" ]] || fail "not installed: $file"
done
[[ -x "$prefix/bin/mirthvale" ]] || fail "the installed binary is not executable"
expect_text "$prefix/share/applications/mirthvale.desktop" "Exec=mirthvale" "desktop file"

if [[ -d "$build/assets/Database" ]]; then
  [[ -d "$prefix/share/mirthvale/Database" ]] || fail "the assets were not installed"
  printf 'wait 0.1\n' >"$work/play.txt"
  expect_status 0 "installed run" -- "$prefix/bin/mirthvale" --headless --script "$work/play.txt" \
    --data-dir "$work/data" --photos-dir "$work/photos"
  if grep -q "no assets" "$work/err"; then fail "the installed binary did not find its assets"; fi
fi

finish
