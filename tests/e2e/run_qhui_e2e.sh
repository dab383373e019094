#!/usr/bin/env bash
# UI scripts played by the real app in a virtual X display: started by QHUI_SCRIPT, by a trigger
# file in the home folder, and a script that does not parse (the app must stay up); then the
# scripts beside this file drive the editor. Their captures are copied to the folder given as
# the third argument, for a person to look at.
set -euo pipefail
app=$1 probe=$2 captures=${3:-}
scripts=$(cd "$(dirname "$0")/qhui" && pwd)
work=$(mktemp -d)
export HOME=$work
unset QHUI_SCRIPT QHUI_OUT QHUI_STEP_TIMEOUT
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL $*"; exit 1; }

# wait_for_line FILE PATTERN SECONDS
wait_for_line() {
  local file=$1 pattern=$2 left=$(( $3 * 10 ))
  while (( left-- > 0 )); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# 1. An environment run: every line is echoed to stdout, and the capture is the whole editor.
printf 'snapshot\nwait 0.2\nshot s\nexpect-responsive 500\nquit\n' >"$work/smoke.txt"
rc=0
QHUI_SCRIPT=$work/smoke.txt timeout 60 "$app" --audio null >"$work/smoke.stdout" 2>"$work/smoke.stderr" || rc=$?
[ "$rc" -eq 0 ] || { cat "$work/smoke.stderr"; fail "env run: exit $rc"; }
results=$work/smoke.out/results.jsonl
tail -n 1 "$results" | grep -q '"done":true,"passed":5,"failed":0,' || { cat "$results" "$work/smoke.stderr"; fail "env run: final line"; }
diff <(sed -n 's/^QHUI //p' "$work/smoke.stdout") "$results" || fail "env run: stdout differs from results.jsonl"
[ "$("$probe" "$work/smoke.out/s.png")" = "869 652 many" ] || fail "env run: capture $("$probe" "$work/smoke.out/s.png")"
echo "ok env run"

# The info line is written with the window shown, and says so.
head -n 1 "$results" | grep -q '"windowVisible":true,"windowOnScreen":true,' || fail "env run: info line $(head -n 1 "$results")"
echo "ok info line: $(head -n 1 "$results")"

# 2. A trigger file: claimed by its rename, results under out/ beside it.
trigger_dir="$HOME/Library/Application Support/QuillHarbor/ui-test"
mkdir -p "$trigger_dir"
printf 'shot t\nquit\n' >"$trigger_dir/tawny-lark.qhui"
rc=0
timeout 60 "$app" --audio null >"$work/trigger.stdout" 2>"$work/trigger.stderr" || rc=$?
[ "$rc" -eq 0 ] || { cat "$work/trigger.stderr"; fail "trigger run: exit $rc"; }
[ -f "$trigger_dir/tawny-lark.qhui.taken" ] && [ ! -e "$trigger_dir/tawny-lark.qhui" ] || fail "trigger not claimed"
head -n 1 "$trigger_dir/out/results.jsonl" | grep -q '"trigger":"file"' || fail "trigger run: info line"
tail -n 1 "$trigger_dir/out/results.jsonl" | grep -q '"done":true,"passed":2,"failed":0,' || fail "trigger run: final line"
[ -f "$trigger_dir/out/t.png" ] || fail "trigger run: no capture"
echo "ok trigger file"

# 3. A parse error: a load record and the final line, and the app stays up until SIGTERM.
printf 'click\n' >"$work/bad.txt"
QHUI_SCRIPT=$work/bad.txt "$app" --audio null >"$work/bad.stdout" 2>"$work/bad.stderr" &
app_pid=$!
wait_for_line "$work/bad.out/results.jsonl" '"done":true' 20 || fail "parse error: no final line"
grep -q '"i":0,"line":1,"step":"parse","ok":false' "$work/bad.out/results.jsonl" || fail "parse error: no load record"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "parse error: the app did not stay up"
kill -TERM "$app_pid"
rc=0
wait "$app_pid" || rc=$?
app_pid=
[ "$rc" -eq 0 ] || fail "parse error: exit $rc after SIGTERM"
echo "ok parse error"

# 3b. The echo's reader goes away after the first line: the app is not killed, the script runs
# on, and the results file ends with its final line.
printf 'mark a\nwait 0.3\nmark b\nquit\n' >"$work/pipe.txt"
QHUI_SCRIPT=$work/pipe.txt timeout 60 "$app" --audio null 2>"$work/pipe.stderr" | head -n 1 >"$work/pipe.first" || true
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] || { cat "$work/pipe.stderr"; fail "closed pipe: exit $rc"; }
grep -q '^QHUI {"info":' "$work/pipe.first" || fail "closed pipe: first line $(cat "$work/pipe.first")"
tail -n 1 "$work/pipe.out/results.jsonl" | grep -q '"done":true,"passed":4,"failed":0,' ||
  { cat "$work/pipe.out/results.jsonl"; fail "closed pipe: final line"; }
echo "ok echo into a closed pipe: exit $rc, $(tail -n 1 "$work/pipe.out/results.jsonl")"

# 3c. Started with standard output closed: the echo goes nowhere, not into the X connection.
rc=0
QHUI_SCRIPT=$work/pipe.txt QHUI_OUT=$work/closed.out timeout 60 "$app" --audio null >&- 2>"$work/closed.stderr" || rc=$?
[ "$rc" -eq 0 ] || { cat "$work/closed.stderr"; fail "stdout closed: exit $rc"; }
tail -n 1 "$work/closed.out/results.jsonl" | grep -q '"done":true,"passed":4,"failed":0,' ||
  { cat "$work/closed.out/results.jsonl"; fail "stdout closed: final line"; }
echo "ok stdout closed at start"

# run_script NAME: plays qhui/NAME.qhui with its results in $work/NAME.out; the app must quit by
# itself with exit 0, and stdout must echo results.jsonl line for line.
run_script() {
  local name=$1 rc=0
  QHUI_SCRIPT=$scripts/$name.qhui QHUI_OUT=$work/$name.out timeout 60 "$app" --audio null \
    >"$work/$name.stdout" 2>"$work/$name.stderr" || rc=$?
  [ "$rc" -eq 0 ] || { cat "$work/$name.stderr" "$work/$name.out/results.jsonl"; fail "$name: exit $rc"; }
  diff <(sed -n 's/^QHUI //p' "$work/$name.stdout") "$work/$name.out/results.jsonl" || fail "$name: stdout differs"
}

# expect_all_passed NAME: every step ok and the final line with failed 0.
expect_all_passed() {
  local results=$work/$1.out/results.jsonl
  ! grep -q '"ok":false' "$results" || { cat "$results"; fail "$1: a step failed"; }
  tail -n 1 "$results" | grep -q '"done":true,"passed":[0-9]*,"failed":0,"skipped":0}' ||
    { cat "$results" "$work/$1.stderr"; fail "$1: final line"; }
}

# expect_capture NAME SHOT WIDTH: a PNG of the whole editor, not one colour, kept for a person.
expect_capture() {
  local png=$work/$1.out/$2.png
  [ "$("$probe" "$png")" = "$3 652 many" ] || fail "$1: capture $2 is $("$probe" "$png")"
  [ -z "$captures" ] || { mkdir -p "$captures" && cp "$png" "$captures/"; }
}

# 4. The cutoff knob dragged 60 points up: one gesture of 12 sends, a tenth of the sweep.
run_script knob
expect_all_passed knob
grep -q '"passed":9,' "$work/knob.out/results.jsonl" || fail "knob: not 9 steps"
grep -q '"detail":"begins=1 ends=1 sends=12 param=CUTOFF"' "$work/knob.out/results.jsonl" || fail "knob: gesture counts"
expect_capture knob after-drag 869
echo "ok knob drag"

# 5. The flavour list and a typed value; surfaces opened by name.
run_script flavor
expect_all_passed flavor
grep -q "chose 'ACID' (native item 1)" "$work/flavor.out/results.jsonl" || fail "flavor: menu choice"
run_script surfaces
expect_all_passed surfaces
echo "ok flavour, entered value and surfaces"

# 6. Every flavour, side and view switched to without a long stall of the main thread.
run_script switches
expect_all_passed switches
echo "ok switches stay responsive"

# 7. One capture per view mode.
for mode in compact:460 perform:460 expanded:869; do
  run_script "${mode%%:*}"
  expect_all_passed "${mode%%:*}"
  expect_capture "${mode%%:*}" "${mode%%:*}" "${mode#*:}"
done
grep -q '"detail":"begins=3 ends=3 ' "$work/perform.out/results.jsonl" || fail "perform: XY pad gestures"
echo "ok view modes"

# 8. Nobody answers the save prompt: the menu step fails once the step timeout has passed, the
# run goes on, and no preset file (nor its temporary) is left behind.
QHUI_STEP_TIMEOUT=2 run_script save-prompt
results=$work/save-prompt.out/results.jsonl
grep -q '"step":"menu \\"Save preset...\\"","ok":false,.*"detail":"a modal dialog stayed open; cancelled after the step timeout"' \
  "$results" || { cat "$results"; fail "save prompt: menu step"; }
tail -n 1 "$results" | grep -q '"done":true,"passed":3,"failed":1,' || { cat "$results"; fail "save prompt: final line"; }
[ -z "$(find "$HOME" \( -name '*.tlpreset' -o -name '*.writing' \) -print)" ] || fail "save prompt: a preset file was written"
echo "ok save prompt timeout"

# 9. Results that cannot be written, in a table: one line on stderr naming the folder and the
# reason, while the run goes on and exits as it would have. The full file system and the
# read-only folder are mounted in a mount namespace of the app's own (a read-only mount holds for
# root too, where permission bits would not).
private_mounts() {
  if [ "$(id -u)" -eq 0 ]; then unshare -m --propagation private "$@"; else unshare -rm --propagation private "$@"; fi
}
can_mount=yes
private_mounts bash -c "mount -t tmpfs -o size=64k tmpfs '$work'" 2>/dev/null || can_mount=
printf 'mark a\nquit\n' >"$work/unwritable.txt"
# unwritable NAME OUT REASON [PREPARE]: PREPARE runs first, in the app's own mount namespace.
unwritable() {
  local name=$1 out=$2 reason=$3 prepare=${4:-} rc=0
  local run=(env QHUI_SCRIPT="$work/unwritable.txt" QHUI_OUT="$out" timeout 60 "$app" --audio null)
  if [ -n "$prepare" ]; then
    [ -n "$can_mount" ] || { echo "skip $name: no mount namespace here"; return 0; }
    run=(private_mounts bash -c "$prepare"' && exec "$@"' _ "${run[@]}")
  fi
  "${run[@]}" >"$work/$name.stdout" 2>"$work/$name.stderr" || rc=$?
  [ "$rc" -eq 0 ] || { cat "$work/$name.stderr"; fail "$name: exit $rc"; }
  local said="ui script: results not written to \"$out\": $reason"
  [ "$(grep -c '^ui script' "$work/$name.stderr")" -eq 1 ] && grep -qxF "$said" "$work/$name.stderr" ||
    { cat "$work/$name.stderr"; fail "$name: not said in one line"; }
  tail -n 1 "$work/$name.stdout" | grep -q '^QHUI .*"done":true,"passed":2,"failed":0,' ||
    { cat "$work/$name.stdout"; fail "$name: the run did not go on"; }
  echo "ok $name: $said"
}
: >"$work/out-file"
unwritable results-in-a-file "$work/out-file" "not a directory"
ln -s "$work/nowhere" "$work/out-dangling"
unwritable results-in-a-dangling-link "$work/out-dangling" "no such file or directory"
mkdir "$work/full" "$work/read-only"
unwritable results-on-a-full-disk "$work/full" "cannot write results.jsonl: no space left on device" \
  "mount -t tmpfs -o size=64k tmpfs '$work/full' && { cat /dev/zero >'$work/full/filler' 2>/dev/null || true; }"
unwritable results-in-a-read-only-folder "$work/read-only" "cannot create results.jsonl: read-only file system" \
  "mount --bind '$work/read-only' '$work/read-only' && mount -o remount,bind,ro '$work/read-only'"
# A link planted at results.jsonl: never written through, left pointing at its untouched file.
mkdir "$work/linked"
echo "keep me" >"$work/precious"
ln -s ../precious "$work/linked/results.jsonl"
unwritable results-file-a-link "$work/linked" "results.jsonl there is not a regular file, left as it is"
[ "$(readlink "$work/linked/results.jsonl")" = ../precious ] && [ "$(cat "$work/precious")" = "keep me" ] ||
  fail "results-file-a-link: the link or its file changed"
echo "ok the link at results.jsonl points at its untouched file"
