#!/usr/bin/env bash
# Runs the built program on a question set given on its command line, moves
# to the second question, retypes its category, saves through the File menu
# with the keyboard, retypes it with a character the set's Windows-1252 has
# no byte for, saves with Ctrl+S, closes the window and checks the bytes
# written to disk each time, under the file's own name and no other.
# Arguments: the program; optionally the file name as a printf format (so that
# any bytes can be given) and a regular expression for the window title.
# Needs an X display (run it under xvfb-run) and xdotool.
set -euo pipefail
program=$1
# shellcheck disable=SC2059
name=$(printf "${2:-set.txt}")
title=${3:-'^ set\.txt$'}

# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

file="$work/$name"
printf '/Geography/Paris//Capital of France?\r\n/History/1789//Year of the Bastille?\r\n/Caf\351/cr\350me//Which dessert?\r\n' >"$file"
printf '/Geography/Paris//Capital of France?\r\n/Histoire \351t\351/1789//Year of the Bastille?\r\n/Caf\351/cr\350me//Which dessert?\r\n' >"$work/expected.txt"
cp "$file" "$work/before.txt"

start_editor "$program" "$file" "$title"
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
menu_open() { [ "$(visible_windows)" -ge 2 ]; }

# PgDn reaches the window whatever field has the focus.
key Next

# The category field lies 8 + 64 px right of and 8 + 24 px below the client
# area, which starts below the menu bar.
eval "$(xdotool getwindowgeometry --shell "$wid")"
menu=$((HEIGHT - 456))
xdotool mousemove --sync $((X + 8 + 64 + 100)) $((Y + menu + 8 + 24 + 10)) click 1
key ctrl+a BackSpace
# xdotool binds a character missing from the keymap to a spare key and unbinds it
# half a delay after the release; a long delay lets a busy program read the key first.
xdotool type --delay 250 'Histoire été'

# Save through the menu: Alt+F opens File, S is "&Save".
key alt+f
wait_for menu_open || fail "the File menu did not open"
key s
wait_for bash -c '! cmp -s "$0" "$1"' "$file" "$work/before.txt" || fail "the file was not saved"
cmp "$file" "$work/expected.txt" || {
  od -c "$file" >&2
  fail "the saved bytes differ"
}
[ "$(find "$work" -mindepth 1 | wc -l)" -eq 3 ] || fail "another file was written"

# Ctrl+S saves; the "ř" has no byte and is left out, the curly quotes are kept.
printf '/Geography/Paris//Capital of France?\r\n/Histoire \223\351\224/1789//Year of the Bastille?\r\n/Caf\351/cr\350me//Which dessert?\r\n' >"$work/expected2.txt"
cp "$file" "$work/before.txt"
key ctrl+a BackSpace
xdotool type --delay 250 'Histoire “řé”'
key ctrl+s
wait_for bash -c '! cmp -s "$0" "$1"' "$file" "$work/before.txt" || fail "Ctrl+S did not save"
cmp "$file" "$work/expected2.txt" || {
  od -c "$file" >&2
  fail "the bytes saved with Ctrl+S differ"
}
[ "$(find "$work" -mindepth 1 | wc -l)" -eq 4 ] || fail "another file was written"

# Close through the menu: the last window ends the program.
key alt+f
wait_for menu_open || fail "the File menu did not open"
key c
expect_clean_exit
