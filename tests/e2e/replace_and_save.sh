#!/usr/bin/env bash
# Runs the built program on a question set, opens Editor > Replace... with
# Ctrl+H, types the text to find and, after Tab, its replacement, replaces
# every match with Alt+A, closes the dialog with Esc, saves with Ctrl+S and
# checks the bytes written: the matches replaced, every other byte as it was.
# Arguments: the program. Needs an X display (run it under xvfb-run) and xdotool.
set -euo pipefail
program=$1

# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

file="$work/set.txt"
printf '/Pets/cat//A cat, or a Cat\351?\r\n/Pets/dog//A dog?\r\n/Wild/bobcat//A wild cat?\r\n' >"$file"
printf '/Pets/cow//A cow, or a cow\351?\r\n/Pets/dog//A dog?\r\n/Wild/bobcow//A wild cow?\r\n' >"$work/expected.txt"
cp "$file" "$work/before.txt"

start_editor "$program" "$file" '^ set\.txt$'

key ctrl+h
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^ replace$' | head -n 1)
[ -n "$dialog" ] || fail "the replace dialog did not appear"
wait_for bash -c '[ "$(xdotool getwindowfocus)" = "$0" ]' "$dialog" || fail "the replace dialog has not the keyboard focus"
xdotool type --delay 100 'cat'
key Tab
xdotool type --delay 100 'cow'
key alt+a
# Esc closes the dialog; the editor window takes the keys again (given
# to it here, as a window manager would).
key Escape
wait_for bash -c '! xdotool search --onlyvisible --name "^ replace$" >/dev/null' || fail "Esc did not close the dialog"
xdotool windowfocus --sync "$wid"
save_and_expect "$file" "$work/before.txt" "$work/expected.txt"

key ctrl+w
expect_clean_exit
