#!/usr/bin/env bash
# cmake --install puts the stripped binary, the assets (without the build's stamps), the icons, the desktop
# entry, the metainfo, the man page and the copyright notice under the prefix; the installed binary finds its
# assets and its window icon there, wherever the prefix is; the metainfo is valid; the uninstall target takes
# it all away again.
# Usage: install_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
build=$1
prefix=$work/prefix

expect_status 0 "cmake --install" -- cmake --install "$build" --prefix "$prefix"
for file in bin/mirthvale share/applications/org.mirthvale.DressUp.desktop \
  share/metainfo/org.mirthvale.DressUp.metainfo.xml share/man/man6/mirthvale.6.gz \
  share/icons/hicolor/scalable/apps/mirthvale.svg share/icons/hicolor/128x128/apps/mirthvale.png \
  share/icons/hicolor/16x16/apps/mirthvale.png share/doc/mirthvale/copyright; do
  [[ -f "$prefix/$file" ]] || fail "not installed: $file"
done
[[ -x "$prefix/bin/mirthvale" ]] || fail "the installed binary is not executable"
file -b "$prefix/bin/mirthvale" | grep -q "not stripped" && fail "the installed binary is not stripped"
expect_text "$prefix/share/applications/org.mirthvale.DressUp.desktop" "Exec=mirthvale" "desktop file"
# The metainfo lists the screenshots only where the tree was told where they are published.
metainfo=$prefix/share/metainfo/org.mirthvale.DressUp.metainfo.xml
expect_status 0 "appstreamcli validate" -- appstreamcli validate --no-net "$metainfo"
url=$(sed -n 's/^MV_SCREENSHOT_URL:STRING=//p' "$build/CMakeCache.txt")
images=$(grep -c "<image>${url}/screenshot-[a-z]*\.png</image>" "$metainfo" || true)
if [[ -n $url ]]; then
  ((images == 4)) || fail "the metainfo lists $images screenshots under $url, wanted 4"
else
  if grep -q "<screenshot" "$metainfo"; then fail "the metainfo lists screenshots with no address for them"; fi
fi
stamps=$(find "$prefix" -name '*.stamp')
[[ -z $stamps ]] || fail "build stamps installed: $stamps"

if [[ -d "$build/assets/Database" ]]; then
  [[ -d "$prefix/share/mirthvale/Database" ]] || fail "the assets were not installed"
  printf 'wait 0.1\n' >"$work/play.txt"
  expect_status 0 "installed run" -- "$prefix/bin/mirthvale" --headless --script "$work/play.txt" \
    --data-dir "$work/data" --photos-dir "$work/photos"
  if grep -q "no assets" "$work/err"; then fail "the installed binary did not find its assets"; fi
fi

# What the uninstall target runs, without touching the build system of a tree under test.
expect_status 0 "uninstall" -- bash -c 'cd "$1" && cmake -P "$2"' uninstall "$build" \
  "$(cd "$(dirname "$0")/../.." && pwd)/cmake/Uninstall.cmake"
left=$(find "$prefix" -type f)
[[ -z $left ]] || fail "left after uninstall: $left"
[[ ! -e "$prefix/share/mirthvale" ]] || fail "the assets folder is left after uninstall"

finish
