# Helpers shared by the end-to-end tests. Each test runs in its own temporary folder.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_status WANT DESCRIPTION -- COMMAND...: runs COMMAND with stdout/stderr in $work/out, $work/err.
expect_status() {
  local want=$1 what=$2
  shift 3
  local got=0
  "$@" >"$work/out" 2>"$work/err" || got=$?
  if [[ $got != "$want" ]]; then
    fail "$what: exit status $got, wanted $want"
    sed 's/^/    /' "$work/err" >&2
  fi
}

# expect_text FILE TEXT DESCRIPTION
expect_text() {
  grep -qF -- "$2" "$1" || { fail "$3: '$2' not in $(basename "$1")"; sed 's/^/    /' "$1" >&2; }
}

# png_size FILE: prints "W H" from the PNG header.
png_size() {
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print(*struct.unpack(">II", d[16:24]))' "$1"
}

finish() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# keys DIGIT...: the script lines that tap the digits on the grown-ups' gate. Keys in world units on 720 x 1280:
# 1 2 3 / 4 5 6 / 7 8 9 in columns x 200, 320, 440 and rows y 609.9, 494.9, 379.9; 0 at (320, 264.9).
keys() {
  local digit
  for digit in "$@"; do
    if [[ $digit == 0 ]]; then
      echo "tap 320 264.9"
    else
      echo "tap $((200 + (digit - 1) % 3 * 120)) $(python3 -c "print(round(609.9 - ($digit - 1) // 3 * 115, 1))")"
    fi
    echo "wait 0.2"
  done
}
