#!/usr/bin/env bash
# UI scripts played by the real app in a virtual X display: started by QHUI_SCRIPT, by a trigger
# file in the home folder, and a script that does not parse (the app must stay up).
set -euo pipefail
app=$1 probe=$2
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
tail -n 1 "$results" | grep -q '"done":true,"passed":5,"failed":0,' || { cat "$results"; fail "env run: final line"; }
diff <(sed -n 's/^QHUI //p' "$work/smoke.stdout") "$results" || fail "env run: stdout differs from results.jsonl"
[ "$("$probe" "$work/smoke.out/s.png")" = "869 652 many" ] || fail "env run: capture $("$probe" "$work/smoke.out/s.png")"
echo "ok env run"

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
