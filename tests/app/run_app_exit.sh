#!/usr/bin/env bash
# The app built with AddressSanitizer quits cleanly, exit 0 with nothing reported: headless on
# the null device, and with --audio jack and no server (libjack loaded, probed and torn down),
# leaks checked; then under a virtual display with a UI script that captures the editor and
# quits.
set -euo pipefail
app=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work JACK_DEFAULT_SERVER="tl-absent-$$" JACK_NO_START_SERVER=1
unset QHUI_SCRIPT QHUI_OUT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

fail() { echo "FAIL $1"; cat "$2"; exit 1; }

for audio in null jack; do
  "$app" --headless --audio "$audio" --quit-after-ms 300 2>"$work/$audio.err" || fail "$audio: exit $?" "$work/$audio.err"
  echo "ok headless on $audio"
done

# Leaks are not checked here: Mesa's software GL driver, which SDL loads for its renderer and
# unloads at SDL_Quit, and libdbus keep allocations past exit that are theirs to free, and the
# frames of an unloaded driver cannot be matched by a suppression. Memory errors still fail it.
printf 'snapshot\nshot s\nquit\n' >"$work/s.txt"
QHUI_SCRIPT=$work/s.txt ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 xvfb-run -a "$app" --audio null \
  >/dev/null 2>"$work/window.err" || fail "window: exit $?" "$work/window.err"
tail -n 1 "$work/s.out/results.jsonl" | grep -q '"done":true,"passed":3,"failed":0,' ||
  fail "window: final line" "$work/s.out/results.jsonl"
echo "ok window with a UI script"

# The X server killed under the app with its window open: no memory error on the way out through
# the dead connection, exit 0 (leaks unchecked, as above).
Xvfb -displayfd 3 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill -KILL "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "display lost: Xvfb did not start" "$work/xvfb.log"
ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 DISPLAY=":$(head -n 1 "$work/display")" "$app" --audio null \
  2>"$work/lost.err" &
app_pid=$!
for _ in $(seq 300); do grep -q 'Ctrl+C quits' "$work/lost.err" && break; sleep 0.1; done
kill -KILL "$xvfb"
wait "$xvfb" 2>/dev/null || true
rc=0
wait "$app_pid" || rc=$?
[ "$rc" -eq 0 ] && grep -qx 'display closed; quitting' "$work/lost.err" || fail "display lost: exit $rc" "$work/lost.err"
echo "ok display lost under the window"
