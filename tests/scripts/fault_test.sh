#!/usr/bin/env bash
# The game under damaged or locked files, played by the monkey: a corrupt, truncated, empty or schema-less
# content database in the writable folder (set aside and replaced by the shipped one), a settings file of
# garbage or one it may not read, a file-size limit, a read-only writable folder and an unwritable photos
# folder. Every run ends normally, the failure is reported in the log, and nothing half-written is left
# behind.
# Usage: fault_test.sh MIRTHVALE
source "$(dirname "$0")/lib.sh"
bin=$1
database=$(dirname "$bin")/assets/Database/data.sqlite
events=300

# Folder permissions bind root only without the capabilities that override them.
locked=()
if (($(id -u) == 0)); then
  locked=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner
          --inh-caps=-dac_override,-dac_read_search,-fowner)
fi

# play NAME [PREFIX...]: the monkey on the folders $work/NAME/{data,photos}, output in $work/NAME.{out,err}.
play() {
  local name=$1
  shift
  local status=0
  "$@" "$bin" --headless --monkey "$events" --seed 21 --data-dir "$work/$name/data" \
    --photos-dir "$work/$name/photos" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  if ((status != 0)); then
    fail "$name: exit status $status"
    tail -20 "$work/$name.err" | sed 's/^/    /' >&2
  fi
  grep -q "monkey: $events events sent" "$work/$name.out" || fail "$name: the monkey did not finish"
}

# expect_line NAME TEXT: a line of the run's log has TEXT.
expect_line() {
  grep -qF -- "$2" "$work/$1.out" "$work/$1.err" || fail "$1: no line with '$2'"
}

mkdir -p "$work"/{corrupt,truncated,empty,schemaless}/data
head -c 8192 "$database" | tr '\0-\377' '\377\0-\376' >"$work/corrupt/data/data.sqlite"
head -c $(($(stat -c %s "$database") / 3)) "$database" >"$work/truncated/data/data.sqlite"
: >"$work/empty/data/data.sqlite"
python3 -c 'import sqlite3, sys; sqlite3.connect(sys.argv[1]).execute("CREATE TABLE Unrelated (x)")' \
  "$work/schemaless/data/data.sqlite"
for name in corrupt truncated empty schemaless; do
  cp "$work/$name/data/data.sqlite" "$work/$name/damaged"
  play $name
  expect_line $name "set aside as $work/$name/data/data.sqlite.bad, installing the shipped one"
  cmp -s "$database" "$work/$name/data/data.sqlite" || fail "$name: the shipped database was not installed"
  cmp -s "$work/$name/damaged" "$work/$name/data/data.sqlite.bad" || fail "$name: the damaged copy was not kept"
  ! grep -q "sqlite3_prepare error" "$work/$name.out" || fail "$name: the game still read the damaged copy"
done

mkdir -p "$work/garbage/data"
printf '\x00\xffnot <settings at all' >"$work/garbage/data/settings.xml"
play garbage
expect_line garbage "settings.xml cannot be read"
[[ -f "$work/garbage/data/settings.xml.bad" ]] || fail "garbage: the unreadable settings were not set aside"

# Under a file-size limit the writes fail like a full disk; the game does not die by SIGXFSZ.
mkdir -p "$work/sizelimit/data"
play sizelimit bash -c 'ulimit -f 32 && exec "$@"' limit
expect_line sizelimit "File too large"
[[ -z $(find "$work/sizelimit" -name '*.tmp-*') ]] || fail "sizelimit: temporary files were left"
[[ ! -e "$work/sizelimit/data/data.sqlite" ]] || cmp -s "$database" "$work/sizelimit/data/data.sqlite" ||
  fail "sizelimit: a partial database was installed"

# Settings the game cannot read are left exactly as they are.
mkdir -p "$work/unreadable/data"
printf '<settings><entry key="sound" type="bool">false</entry></settings>' >"$work/unreadable/data/settings.xml"
chmod 000 "$work/unreadable/data/settings.xml"
cp -p "$work/unreadable/data/settings.xml" "$work/unreadable/before"
play unreadable "${locked[@]}"
expect_line unreadable "settings.xml cannot be read (Permission denied)"
cmp -s "$work/unreadable/before" "$work/unreadable/data/settings.xml" || fail "unreadable: the settings were replaced"
[[ $(stat -c %a "$work/unreadable/data/settings.xml") == 0 ]] || fail "unreadable: the settings file was changed"

mkdir -p "$work/readonly/data"
chmod 555 "$work/readonly/data"
play readonly "${locked[@]}"
expect_line readonly "DatabaseHelper::createDatabase cannot write $work/readonly/data/data.sqlite"
[[ -z $(ls -A "$work/readonly/data") ]] || fail "readonly: files appeared in the read-only folder"
chmod 755 "$work/readonly/data"

mkdir -p "$work/nophotos/photos"
chmod 555 "$work/nophotos/photos"
play nophotos "${locked[@]}"
[[ -z $(find "$work/nophotos/photos" -type f) ]] || fail "nophotos: files appeared in the unwritable folder"
if grep -q "saveToAlumn at" "$work/nophotos.err"; then
  expect_line nophotos "alert: Your image was unable to be saved."
fi
chmod 755 "$work/nophotos/photos"

finish
