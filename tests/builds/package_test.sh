#!/usr/bin/env bash
# The Debian package of a Release tree: named after the version the binary says, its dependencies worked out
# by dpkg-shlibdeps, no lintian error, its metainfo and desktop entry valid; unpacked into a temporary root,
# it plays a scripted game that saves a photo, with the assets found in the installed layout and the photo,
# settings and database in the folders of a temporary HOME. Usage: package_test.sh RELEASE_TREE SOURCE_DIR
source "$2/tests/scripts/lib.sh"
tree=$1
src=$2

expect_status 0 "scripts/package" -- "$src/scripts/package" "$tree"
deb=$(tail -n 1 "$work/out")
version=$("$tree/mirthvale" --version | cut -d' ' -f2)
[[ $(basename "$deb") == "mirthvale_${version}_$(dpkg --print-architecture).deb" ]] ||
  fail "the package is named $(basename "$deb"), wanted mirthvale_${version}_$(dpkg --print-architecture).deb"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
[[ $(dpkg-deb -f "$deb" Depends) == *libsdl2* ]] || fail "Depends names no SDL: $(dpkg-deb -f "$deb" Depends)"

expect_status 0 "lintian" -- lintian --fail-on error --tag-display-limit 0 "$deb"

root=$work/root
dpkg-deb -x "$deb" "$root"
expect_status 0 "appstreamcli validate" -- appstreamcli validate --no-net \
  "$root/usr/share/metainfo/org.mirthvale.DressUp.metainfo.xml"
expect_status 0 "desktop-file-validate" -- desktop-file-validate \
  "$root/usr/share/applications/org.mirthvale.DressUp.desktop"
expect_status 0 "the installed --version" -- "$root/usr/games/mirthvale" --version
expect_text "$work/out" "mirthvale $version" "the installed --version"

# A player's machine: the user's folders under HOME, nothing given on the command line.
home=$work/home
mkdir -p "$home"
expect_status 0 "a game from the package" -- env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" TZ=UTC \
  SDL_AUDIODRIVER=dummy "$root/usr/games/mirthvale" --headless --script "$src/tests/scripts/plays/photo.txt" \
  --out "$work/shots" --seed 5
if grep -q "no assets" "$work/err"; then fail "the packaged game did not find its assets"; fi
photos=("$home"/Pictures/Mirthvale/Mirthvale*.jpg)
[[ -f ${photos[0]} ]] || fail "no photo in HOME's Pictures/Mirthvale: $(ls -R "$home" | head -20)"
[[ -f "$home/.local/share/mirthvale/data.sqlite" ]] || fail "no installed database in HOME's data folder"
[[ -f "$work/shots/dressed.png" ]] || fail "the script's shots are missing"

finish
