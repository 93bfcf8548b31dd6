#!/usr/bin/env bash
# Runs the built program on a question set, exports it with File > Export...
# as CSV (the format from the name's ending), imports that file back with
# File > Import..., which appends its questions, and saves with Ctrl+S: the
# file then holds the set twice. Each report window is answered with Enter.
# Arguments: the program. Needs an X display (run it under xvfb-run) and xdotool.
set -euo pipefail
program=$1

# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

file="$work/set.txt"
csv="$work/quiz.csv"
printf '/Pets/cat//A cat?\r\n/Wild/bob, cat//A "wild" cat?\r\n' >"$file"
cat "$file" "$file" >"$work/expected.txt"
printf '\357\273\277category,question,answer,message\r\nPets,A cat?,cat,\r\nWild,"A ""wild"" cat?","bob, cat",\r\n' \
  >"$work/expected.csv"
cp "$file" "$work/before.txt"

start_editor "$program" "$file" '^ set\.txt$'

# Names the file in the dialog titled $1 and answers the report titled $2.
name_and_confirm() {
  local dialog report
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
  [ -n "$dialog" ] || fail "the dialog $1 did not appear"
  wait_for bash -c '[ "$(xdotool getwindowfocus)" = "$0" ]' "$dialog" || fail "the dialog $1 has not the keyboard focus"
  xdotool type --delay 50 "$csv"
  key Return
  report=$(timeout 20 xdotool search --sync --onlyvisible --name "$2" | head -n 1)
  [ -n "$report" ] || fail "the report $2 did not appear"
  wait_for bash -c '[ "$(xdotool getwindowfocus)" = "$0" ]' "$report" || fail "the report $2 has not the keyboard focus"
  key Return
  wait_for bash -c '! xdotool search --onlyvisible --name "$0" >/dev/null' "$2" || fail "the report $2 stayed open"
  xdotool windowfocus --sync "$wid"
}

key alt+f e
name_and_confirm '^ Export questions$' '^ Export quiz\.csv$'
wait_for test -e "$csv" || fail "the CSV file was not written"
cmp "$csv" "$work/expected.csv" || {
  od -c "$csv" >&2
  fail "the exported bytes differ"
}
cmp -s "$file" "$work/before.txt" || fail "the export changed the set's file"

key alt+f i
name_and_confirm '^ Import questions$' '^ Import quiz\.csv$'
save_and_expect "$file" "$work/before.txt" "$work/expected.txt"

key ctrl+w
expect_clean_exit
