#!/usr/bin/env bash
# The grown-ups' gate in the real binary: the title's more-games button opens the gate, not the page; a wrong
# answer closes it without opening anything; the next opening asks another question, and its right answer
# opens the page. With one --seed every run asks the same questions, so each run's log tells the next run
# what to tap.
# Usage: gate_flow_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1

seed=6
opened="the more-games page opens"

# The title's more-games button is centred at (553, 98).

# run NAME SCRIPT-BODY: plays the title with the body, keeps the log in $work/NAME.log.
run() {
  mkdir -p "$work/$1"
  { printf 'size 720 1280\nlang en\nwait 1\n'; echo "$2"; } >"$work/$1.txt"
  expect_status 0 "play $1" -- "$bin" --headless --script "$work/$1.txt" --out "$work/$1" --seed $seed \
    --data-dir "$work/$1/data"
  cp "$work/err" "$work/$1.log"
}

# The digits the gate asked for the Nth time (1-based) in a log.
question() { grep -a "ParentalGate: asks for" "$work/$1.log" | sed -n "$2p" | sed 's/.*asks for //'; }

open="tap 553 98
wait 0.5
expect-scene HomeScene"

run first "$open
shot gate.png"
read -r a b c <<<"$(question first 1)"
[[ -n $c ]] || fail "the gate asked no question"
grep -q "$opened" "$work/first.log" && fail "the button alone opened the page"
wrong=$(keys "$a" "$b" $(((c + 1) % 10)))

run second "$open
$wrong
shot after_wrong.png
$open"
grep -q "ParentalGate: a wrong answer; the gate closes" "$work/second.log" || fail "the wrong answer was not refused"
grep -q "$opened" "$work/second.log" && fail "a wrong answer opened the page"
read -r d e f <<<"$(question second 2)"
[[ -n $f ]] || fail "the second opening asked no question"
[[ "$a $b $c" != "$d $e $f" ]] || fail "the second opening asked the same question"

run third "$open
$wrong
$open
$(keys "$d" "$e" "$f")
shot after_right.png"
grep -q "$opened" "$work/third.log" || fail "the right answer did not open the page"
[[ $(grep -c "ParentalGate: asks for" "$work/third.log") == 2 ]] || fail "not two questions in the third run"
cmp -s "$work/first/gate.png" "$work/third/after_right.png" && fail "the gate stayed open after the right answer"

finish
