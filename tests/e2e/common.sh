# What the end-to-end scripts share: a work folder removed at the end with the
# program they started, and helpers to wait, fail and press keys.
# Sourced by the scripts; needs an X display and xdotool.

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to 20 s for a condition given as a command.
wait_for() {
  local deadline=$((SECONDS + 20))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

key() { xdotool key --clearmodifiers --delay 50 "$@"; }

# Starts the program on a file and focuses its window, whose title matches
# the regular expression given; sets pid and wid.
start_editor() {
  local program=$1 file=$2 title=$3
  "$program" "$file" &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name "$title" | head -n 1)
  [ -n "$wid" ] || fail "the editor window did not appear"
  xdotool windowfocus --sync "$wid"
}

# Saves with Ctrl+S and expects the file, which held the bytes of before,
# to hold those of expected.
save_and_expect() {
  local file=$1 before=$2 expected=$3
  key ctrl+s
  wait_for bash -c '! cmp -s "$0" "$1"' "$file" "$before" || fail "the file was not saved"
  cmp "$file" "$expected" || {
    od -c "$file" >&2
    fail "the saved bytes differ"
  }
}

# Waits for the program to end after its last window closed; it must end cleanly.
expect_clean_exit() {
  wait_for bash -c '! kill -0 "$0" 2>/dev/null' "$pid" || fail "the program did not end"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  echo "PASS"
}
