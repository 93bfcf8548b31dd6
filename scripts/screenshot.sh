#!/usr/bin/env bash
# Makes docs/editor-window.png: the editor window with a small question set
# loaded, taken from a release build running under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
build_release_program

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\r\n' \
  'quembar trivia' \
  '~Science~H2O~water~dihydrogen monoxide~~What is~the chemical formula of water?~~Think chemistry' \
  '/Geography/Paris//What is the capital of France?' \
  '/Music/Bach/J. S. Bach//Who wrote the Mass in B minor?' \
  '/History/1789//In which year was the Bastille stormed?' \
  '/Astronomy/Jupiter//Which is the largest planet of the solar system?' \
  >"$work/quiz-night.txt"

mkdir -p docs
export SCREENSHOT_SET="$work/quiz-night.txt" SCREENSHOT_OUT="$PWD/docs/editor-window.png"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  build/release/app/quembar-trivia "$SCREENSHOT_SET" 2>/dev/null &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^ quiz-night\.txt$" | head -n 1)
  xdotool windowfocus --sync "$wid"
  sleep 1  # the first paint; nothing on the display tells when it is done
  import -window "$wid" "$SCREENSHOT_OUT"
  kill "$pid"
'
echo "Wrote docs/editor-window.png"
