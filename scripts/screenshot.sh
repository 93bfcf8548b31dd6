#!/usr/bin/env bash
# Makes the pictures in docs/ from a release build running under Xvfb:
# editor-window.png, the editor window with a small question set loaded,
# question-list.png, the question list of that set beside its editor window,
# and statistics.png, the statistics window of that set.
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
  '/Geography/Nile//Which is the longest river of Africa?' \
  '/Music/7/seven/VII/sept/sieben/siete/sette//How many notes has a major scale?' \
  '/Geography/Paris//What is the capital of   FRANCE?' \
  '/Sport/11//How many players has a football team on the field?' \
  '/History/Rome//Which city had the Colosseum built?' \
  '/Astronomy/Mars//Which planet is called the red planet?' \
  >"$work/quiz-night.txt"

mkdir -p docs
export SCREENSHOT_SET="$work/quiz-night.txt" SCREENSHOT_DOCS="$PWD/docs"
xvfb-run -a -s "-screen 0 1360x640x24" bash -c '
  set -euo pipefail
  build/release/app/quembar-trivia "$SCREENSHOT_SET" 2>/dev/null &
  pid=$!
  editor=$(timeout 60 xdotool search --sync --onlyvisible --name "^ quiz-night\.txt$" | head -n 1)
  xdotool windowfocus --sync "$editor"
  sleep 1  # the first paint; nothing on the display tells when it is done
  import -window "$editor" "$SCREENSHOT_DOCS/editor-window.png"

  # The editor window to the left, so that its list opens beside it.
  xdotool windowmove --sync "$editor" 8 8
  xdotool windowfocus --sync "$editor"
  xdotool key ctrl+l
  list=$(timeout 60 xdotool search --sync --onlyvisible --name "^ question list - quiz-night\.txt$" | head -n 1)
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$list")"
  right=$((X + WIDTH)); bottom=$((Y + HEIGHT))
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  right=$((right > X + WIDTH ? right : X + WIDTH)); bottom=$((bottom > Y + HEIGHT ? bottom : Y + HEIGHT))
  import -window root -crop "$((right - X + 16))x$((bottom - Y + 16))+$((X - 8))+$((Y - 8))" +repage \
    "$SCREENSHOT_DOCS/question-list.png"

  # Editor > Statistics, once the similar questions are counted.
  xdotool windowfocus --sync "$editor"
  xdotool key alt+e s
  stats=$(timeout 60 xdotool search --sync --onlyvisible --name "^ statistics - quiz-night\.txt$" | head -n 1)
  sleep 2
  import -window "$stats" "$SCREENSHOT_DOCS/statistics.png"
  kill "$pid"
'
echo "Wrote docs/editor-window.png, docs/question-list.png and docs/statistics.png"
