#!/usr/bin/env bash
# The real editor in the app's window on a private X server, for a few flavours loaded from
# preset files: the window is 869 x 652 and shows more than one colour, each flavour in its own
# paper, COMPACT and EXPAND resize the window, and the app exits 0 when the window closes. Runs inside xvfb-run (see CMakeLists.txt).
set -euo pipefail
app=$1 window_probe=$2 state_writer=$3
work=$(mktemp -d)
export HOME=$work
# Sanitizer builds: D-Bus, loaded by SDL on X11, keeps buffers to the end.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL $*"; [ -f "$work/$name.err" ] && cat "$work/$name.err"; exit 1; }

# The sum of R, G and B at (x, y) of a binary PPM whose header is "P6\nW H\n255\n".
brightness() {
  local file=$1 x=$2 y=$3 width header
  width=$(sed -n 2p "$file" | cut -d' ' -f1)
  header=$(head -n 3 "$file" | wc -c)
  od -An -tu1 -j $(( header + (y * width + x) * 3 )) -N3 "$file" | awk '{ print $1 + $2 + $3 }'
}

# show NAME WIDTH [INDEX=VALUE...]: the app with that state (and the UI script $work/NAME.txt when
# there is one), its window captured at WIDTH x 652, then closed.
show() {
  name=$1 width=$2; shift 2
  "$state_writer" write-state "$work/$name.tlpreset" "$@"
  local script=
  [ -f "$work/$name.txt" ] && script=$work/$name.txt
  QHUI_SCRIPT=$script "$app" --audio null --midi-in off --state "$work/$name.tlpreset" 2>"$work/$name.err" &
  app_pid=$!
  local found=
  for _ in $(seq 100); do "$window_probe" find "Tawny Lark" && { found=1; break; }; sleep 0.1; done
  [ -n "$found" ] || fail "$name: no window"
  if [ -n "$script" ]; then
    for _ in $(seq 100); do grep -qs '"done":true' "$work/$name.out/results.jsonl" && break; sleep 0.1; done
    grep -q '"done":true,"passed":[0-9]*,"failed":0,' "$work/$name.out/results.jsonl" ||
      fail "$name: script results $(cat "$work/$name.out/results.jsonl" 2>/dev/null)"
  fi
  local size=
  for _ in $(seq 50); do  # a few frames after the first, and the relayout
    sleep 0.1
    size=$("$window_probe" capture "Tawny Lark" "$work/$name.ppm") || continue
    case "$size" in "size ${width}x652 "*) break ;; esac
  done
  case "$size" in "size ${width}x652 "*) ;; *) fail "$name: window '$size', not ${width}x652 in more than one colour" ;; esac
  "$window_probe" close "Tawny Lark"
  local rc=0
  wait "$app_pid" || rc=$?
  app_pid=
  [ "$rc" -eq 0 ] || fail "$name: exit $rc after closing the window"
  echo "ok $name ($size)"
}

show cream 869 0=0
show twin-dual 869 0=7 13=1
show gate 869 0=6
show chaos 869 0=5

# COMPACT shrinks the window with the editor; EXPAND, reached through PERFORM, widens it again.
printf 'click id:tl-compact\n' >"$work/compact.txt"
show compact 460 0=0
printf 'click id:tl-compact\nwait 0.5\nexpect-param FLAVOR == 0\nclick id:tl-perform\nclick id:tl-expand\n' \
  >"$work/expand.txt"
show expand 869 0=0

# The panel's margin beside the surface takes the flavour's paper: light for CREAM, dark for CHAOS.
cream=$(brightness "$work/cream.ppm" 865 20)
chaos=$(brightness "$work/chaos.ppm" 865 20)
(( cream > chaos + 200 )) || fail "themes: margin brightness CREAM $cream, CHAOS $chaos"
echo "editor e2e passed"
