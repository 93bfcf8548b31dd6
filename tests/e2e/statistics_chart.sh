#!/usr/bin/env bash
# Runs the built program on a question set and checks that the statistics'
# chart library is not loaded at the start, but is loaded, from its place
# beside the program, when Editor > Statistics opens the window with its chart.
# Nor is yaml-cpp loaded at the start, which only some YAML sets need.
# Arguments: the program. Needs an X display (run it under xvfb-run) and xdotool.
set -euo pipefail
program=$1

# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

file="$work/set.txt"
printf '/Geography/Paris//Capital of France?\r\n/History/1789//Year of the Bastille?\r\n' >"$file"

start_editor "$program" "$file" '^ set\.txt$'
loaded() { grep -q "$1" "/proc/$pid/maps"; }
! loaded libQt6Charts || fail "Qt Charts was loaded at the start"
! loaded libquembar-trivia-chart || fail "the chart library was loaded at the start"
! loaded libyaml-cpp || fail "yaml-cpp was loaded at the start"

key alt+e s
statistics=$(timeout 60 xdotool search --sync --onlyvisible --name '^ statistics - set\.txt$' | head -n 1)
[ -n "$statistics" ] || fail "the statistics window did not appear"
loaded libquembar-trivia-chart || fail "the statistics window opened without its chart library"
loaded libQt6Charts || fail "the chart library came without Qt Charts"

# Escape closes the statistics, Ctrl+Q the program.
key Escape
wait_for bash -c '! xdotool search --onlyvisible --name "^ statistics - " >/dev/null' || fail "the statistics stayed open"
xdotool windowfocus --sync "$wid"
key ctrl+q
expect_clean_exit
