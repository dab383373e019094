#!/usr/bin/env bash
# The app with its window on a private X server: it opens and renders the editor, the window
# shows more than one colour and shows it again once uncovered, and the app exits 0 both when
# the window closes and on SIGTERM.
# Runs inside xvfb-run (see CMakeLists.txt). Keeps the capture when SCREENSHOT is set.
set -euo pipefail
app=$1 probe=$2
work=$(mktemp -d)
export HOME=$work
# Sanitizer builds: D-Bus, loaded by SDL on X11, keeps buffers to the end with no symbols to
# suppress them by; leaks of our own code are checked by the unit suites.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
trap 'rm -rf "$work"' EXIT

start_app() {  # start_app CASE [OPTION...]
  local name=$1; shift
  "$app" --audio null --midi-in off "$@" 2>"$work/$name.err" &
  app_pid=$!
  for _ in $(seq 100); do "$probe" find "Tawny Lark" && return 0; sleep 0.1; done
  echo "FAIL $name: no window"; cat "$work/$name.err"; return 1
}

wait_for_line() {  # wait_for_line CASE TEXT
  for _ in $(seq 100); do grep -q "$2" "$work/$1.err" && return 0; sleep 0.1; done
  echo "FAIL $1: stderr lacks '$2'"; cat "$work/$1.err"; return 1
}

expect_exit_0() {
  local status=0
  wait "$app_pid" || status=$?
  [ "$status" -eq 0 ] || { echo "FAIL $1: exit $status"; cat "$work/$1.err"; return 1; }
}

start_app close --verbose
wait_for_line close "ulvane/editor: initWithFrame thread="
wait_for_line close "ulvane/editor: viewDidMoveToWindow window=1 scale=1.00 frame=(869.0,652.0) drawable=(869.0,652.0)"
wait_for_line close "ulvane/editor: setTimer started NSTimer thread=.* main=1 fps=60"
wait_for_line close "ulvane/editor: first successful render after timer start, tick="
sleep 0.3
"$probe" capture "Tawny Lark" "$work/window.ppm" || { echo "FAIL: the window shows a single colour"; exit 1; }
[ -n "${SCREENSHOT:-}" ] && cp "$work/window.ppm" "$SCREENSHOT"
# Covered and uncovered, the window shows the same picture again: an expose presents it anew.
"$probe" cover "Tawny Lark"
sleep 0.3
"$probe" capture "Tawny Lark" "$work/exposed.ppm" >/dev/null || { echo "FAIL: a single colour after an expose"; exit 1; }
cmp -s "$work/window.ppm" "$work/exposed.ppm" || { echo "FAIL: the picture differs after an expose"; exit 1; }
"$probe" close "Tawny Lark"
expect_exit_0 close
grep -q "ulvane/editor: viewDidMoveToWindow window=0, stopping timer" "$work/close.err" &&
  grep -q "ulvane/editor: killTimer main=1" "$work/close.err" || { echo "FAIL: timer not stopped"; exit 1; }

start_app sigterm --verbose
wait_for_line sigterm "ulvane/editor: first successful render after timer start"
kill -TERM "$app_pid"
expect_exit_0 sigterm

# Without --verbose a terminal gets the start line and none of the editor's diagnostics.
start_app quiet
wait_for_line quiet "Ctrl+C quits"
sleep 0.5
kill -TERM "$app_pid"
expect_exit_0 quiet
if grep -q "ulvane/editor" "$work/quiet.err"; then echo "FAIL quiet: editor diagnostics without --verbose"; cat "$work/quiet.err"; exit 1; fi
echo "window e2e passed"
