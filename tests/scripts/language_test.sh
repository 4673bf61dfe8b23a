#!/usr/bin/env bash
# The device language reaches the game: the quit confirmation's words follow --lang, the environment, and the
# script's lang command, which wins over both. Usage: language_test.sh MIRTHVALE TEST_SOURCE_DIR
source "$(dirname "$0")/lib.sh"
bin=$1
plays=$2/plays

shot() { # shot NAME SCRIPT ARGS...: plays SCRIPT into $work/NAME/quit.png
  local name=$1 script=$2
  shift 2
  expect_status 0 "run $name" -- "$bin" --headless --script "$script" --out "$work/$name" --seed 1 \
    --data-dir "$work/$name/data" --photos-dir "$work/photos" "$@"
}

printf 'lang en\n' | cat - "$plays/quit_dialog.txt" >"$work/english.txt"
shot en "$plays/quit_dialog.txt" --lang en
shot de "$plays/quit_dialog.txt" --lang de
LANGUAGE= LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8 shot de_env "$plays/quit_dialog.txt"
shot en_script "$work/english.txt" --lang de

cmp -s "$work/en/quit.png" "$work/de/quit.png" && fail "English and German confirmations look the same"
cmp -s "$work/de/quit.png" "$work/de_env/quit.png" || fail "LANG=de_DE.UTF-8 does not give the German words"
cmp -s "$work/en/quit.png" "$work/en_script/quit.png" || fail "the script's lang does not win over --lang"

finish
