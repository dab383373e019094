#!/usr/bin/env bash
# End to end on a real audio server: a private JACK server with its dummy driver, the app on
# it, and jack_probe playing into it and listening to what comes out; then the server stops
# under the running app, and stops and starts again under it.
set -euo pipefail
. "$(dirname "$0")/server_stops.sh"

# Where the system allows it, the run gets a /dev/shm of its own: jackd's table of servers there
# keeps a slot for every server that ever ran under another name, and once its few slots are
# taken on a shared machine no new server starts ("too many servers already active").
if [[ -z ${TL_E2E_PRIVATE_SHM:-} && $(id -u) == 0 ]] && unshare -m true 2>/dev/null; then
  export TL_E2E_PRIVATE_SHM=1
  exec unshare -m --propagation private bash -c \
    'mount -t tmpfs -o size=256m tmpfs /dev/shm 2>/dev/null; exec bash "$0" "$@"' "$0" "$@"
fi

app=$1 probe=$2
work=$(mktemp -d)
export HOME=$work JACK_DEFAULT_SERVER="tl-e2e-$$" JACK_NO_AUDIO_RESERVATION=1
jackd_pid=
app_pid=
xvfb_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill -KILL "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill -KILL "$xvfb_pid" 2>/dev/null || true; fi
  # A stopped server takes no SIGTERM until it runs again.
  if [ -n "$jackd_pid" ]; then
    kill -CONT "$jackd_pid" 2>/dev/null || true
    kill "$jackd_pid" 2>/dev/null || true
    wait "$jackd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# jackd keeps its shared memory in /dev/shm and dies of a bus error when that runs out (64 MB is
# a common container default).
shm_needed_mb=110
shm_free_mb=$(( $(df -Pk /dev/shm | awk 'NR == 2 { print $4 }') / 1024 ))
if (( shm_free_mb < shm_needed_mb )); then
  echo "jackd needs about $shm_needed_mb MB free in /dev/shm, found $shm_free_mb MB" \
    "(a container: run it with --shm-size=256m)"
  exit 1
fi

# Started, then asked until it answers (jack_wait's own bound, and ours around it in case the
# question itself hangs); a server that never answers ends the run with that reason.
jackd_answer_limit_s=20
jackd_period=64
start_jackd() {
  jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p "$jackd_period" >>"$work/jackd.log" 2>&1 &
  jackd_pid=$!
  if ! timeout $((jackd_answer_limit_s + 5)) jack_wait -w -t "$jackd_answer_limit_s" >/dev/null 2>&1 ||
    ! kill -0 "$jackd_pid" 2>/dev/null; then
    echo "FAIL: cannot start the JACK server (no answer within $jackd_answer_limit_s s)"; cat "$work/jackd.log"; exit 1
  fi
}
stop_jackd() {
  kill "$jackd_pid"; wait "$jackd_pid" || true; jackd_pid=
}
start_jackd
# run_case NAME SECONDS PROBE_MODE [INDEX=VALUE...]: one app run from a preset file.
run_case() {
  local name=$1 seconds=$2 mode=$3; shift 3
  "$probe" write-state "$work/$name.tlpreset" "$@"
  "$app" --headless --audio jack --midi-in virtual --state "$work/$name.tlpreset" 2>"$work/$name.err" &
  local app_pid=$! started=$SECONDS
  if ! "$probe" "$mode" 46; then
    echo "FAIL $name"; kill -TERM "$app_pid"; wait "$app_pid" || true; cat "$work/$name.err"; return 1
  fi
  while (( SECONDS - started < seconds )); do sleep 0.2; done
  kill -TERM "$app_pid"
  local rc=0; wait "$app_pid" || rc=$?
  # The count is the server's (every client's late cycles). Without real-time scheduling even a
  # private server misses periods (tens in ten seconds on an idle machine, a quarter of them on
  # one loaded three times past its cores); missing every other one means the app cannot keep up.
  local xruns; xruns=$(sed -n 's/^audio: \([0-9]*\) xruns.*/\1/p' "$work/$name.err")
  xruns=${xruns:-0}
  if [ "$rc" -ne 0 ] || (( xruns * 2 > seconds * 750 )); then
    echo "FAIL $name: exit $rc, $xruns xruns"; cat "$work/$name.err"; return 1
  fi
  if grep -q 'not offered' "$work/$name.err"; then
    echo "FAIL $name: a rate line though no rate was asked for"; cat "$work/$name.err"; return 1
  fi
  echo "ok $name (exit 0 on SIGTERM after ${seconds}s, $xruns xruns)"
}

run_case default-lowpass 10 tone
run_case dry-delay 3 latency 8=0      # MIX 0: the dry path alone
# The same delay whatever the server's period.
stop_jackd; jackd_period=1024 start_jackd
run_case dry-delay-period-1024 3 latency 8=0
stop_jackd; jackd_period=64 start_jackd
run_case gate-note 3 gate 0=6         # FLAVOR GATE, opened by a note-on

# A private X server; Xvfb names its display once it takes connections.
start_xvfb() {
  : >"$work/xdisplay"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/xdisplay" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for_line . "$work/xdisplay" 100 || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/xdisplay")"
}

# display_goes_away NAME SIGNAL: the X server under the app playing with its window ends on
# SIGNAL. The app quits as on SIGTERM: one line, its output faded (jack_probe judges the last
# block it sent), the run's settings saved over the fixture, exit 0.
display_goes_away() {
  local name=$1 signal=$2 settings="$HOME/Library/Application Support/Vantrel/settings.ini" rc=0 probe_rc=0
  mkdir -p "$(dirname "$settings")"
  printf '[audio]\ndriver=jack\nbuffer=128\n' >"$settings"
  start_xvfb
  "$probe" fade >"$work/$name.probe" &
  local probe_pid=$!
  "$app" --midi-in virtual --buffer 1024 --save-settings 2>"$work/$name.err" &
  app_pid=$!
  wait_for_line '^listening' "$work/$name.probe" 200 || { echo "FAIL $name: no sound"; cat "$work/$name.err"; exit 1; }
  grep -q '^playing through JACK' "$work/$name.err" || { echo "FAIL $name: not on JACK"; cat "$work/$name.err"; exit 1; }
  kill "-$signal" "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  unset DISPLAY
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then echo "FAIL $name: still running 5 s later"; cat "$work/$name.err"; exit 1; fi
  wait "$app_pid" || rc=$?
  app_pid=
  wait "$probe_pid" || probe_rc=$?
  [ "$rc" -eq 0 ] || { echo "FAIL $name: exit $rc"; cat "$work/$name.err"; exit 1; }
  [ "$(grep -c 'display closed; quitting' "$work/$name.err")" -eq 1 ] && ! grep -q 'X connection' "$work/$name.err" ||
    { echo "FAIL $name: not said in one line"; cat "$work/$name.err"; exit 1; }
  grep -qx 'buffer=1024' "$settings" && grep -qx 'driver=jack' "$settings" ||
    { echo "FAIL $name: settings not saved"; cat "$settings"; exit 1; }
  [ "$probe_rc" -eq 0 ] || { echo "FAIL $name: no fade"; cat "$work/$name.probe" "$work/$name.err"; exit 1; }
  echo "ok $name (exit 0, settings saved): $(grep '^fade' "$work/$name.probe")"
}
display_goes_away display-killed KILL
display_goes_away display-ended TERM

# A JACK client runs at the server's rate; a rate asked for that differs is said.
rc=0
"$app" --headless --audio jack --sample-rate 44100 --quit-after-ms 1000 2>"$work/rate.err" || rc=$?
if [ "$rc" -ne 0 ] || ! grep -qx 'audio: 44100 Hz not offered by "system", using 48000 Hz' "$work/rate.err"; then
  echo "FAIL rate: exit $rc"; cat "$work/rate.err"; exit 1
fi
echo "ok rate (said when asked): $(paste -sd'|' "$work/rate.err")"

# The server stops under a running app: one line says so, the app goes on with the null device,
# and it still ends cleanly on SIGTERM.
"$app" --headless --audio jack --midi-in virtual 2>"$work/server-stops.err" &
app_pid=$!
wait_for_line 'Ctrl+C quits' "$work/server-stops.err" 100 || true
grep -q '^playing through JACK' "$work/server-stops.err" || { echo "FAIL server-stops: not on JACK"; cat "$work/server-stops.err"; exit 1; }
stop_jackd
expect_loss_then_quit 'audio lost: JACK server stopped; continuing on the silent null device' 150

# The app starts before its server, then the server stops and starts again under it, with JACK
# MIDI in the app's client: each return is said after the server answers, the loss between, the
# filter is heard again, and a quit afterwards ends with 0 and the settings saved (the crash this
# guards against ended with 139 and lost them).
wait_for_count() {  # wait_for_count PATTERN FILE COUNT TENTHS
  for _ in $(seq "$4"); do (( $(grep -c "$1" "$2") >= $3 )) && return 0; sleep 0.1; done
  return 1
}
"$probe" write-state "$work/restart.tlpreset"
err="$work/restart.err"
"$app" --headless --audio jack --midi-in virtual --save-settings --state "$work/restart.tlpreset" 2>"$err" &
app_pid=$!
wait_for_line '^playing through the silent null device' "$err" 100 ||
  { echo "FAIL restart: no start without a server"; cat "$err"; exit 1; }
# An attempt every 2 s; the first after a start may still meet the server half up.
back='^audio back: playing through JACK "system"'
start_jackd
wait_for_count "$back" "$err" 1 150 || { echo "FAIL restart: return after a late start not said"; cat "$err"; exit 1; }
stop_jackd
wait_for_line '^audio lost: JACK server stopped' "$err" 150 || { echo "FAIL restart: loss not said"; cat "$err"; exit 1; }
start_jackd
wait_for_count "$back" "$err" 2 150 || { echo "FAIL restart: return after a restart not said"; cat "$err"; exit 1; }
"$probe" tone 46 || { echo "FAIL restart: no filtered tone after the return"; cat "$err"; exit 1; }
kill -INT "$app_pid"
rc=0
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  kill -KILL "$app_pid"; app_pid=; echo "FAIL restart: still running 5 s after SIGINT"; cat "$err"; exit 1
fi
wait "$app_pid" || rc=$?
app_pid=
settings="$work/Library/Application Support/Vantrel/settings.ini"
[ "$rc" -eq 0 ] || { echo "FAIL restart: exit $rc"; cat "$err"; exit 1; }
grep -qx 'indev=virtual' "$settings" 2>/dev/null || { echo "FAIL restart: settings not saved"; cat "$err"; exit 1; }
echo "ok restart (lost, back, tone heard, exit 0 with settings saved): $(paste -sd'|' "$err")"

# A server that stops answering (SIGSTOP): the app never waits on it. Ctrl+C ends a run within a
# second, while playing, at start and while listing devices, with exit 0.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# quits_within_a_second CASE ERR: SIGINT to app_pid, which must end with 0 within 1 s.
quits_within_a_second() {
  local name=$1 err=$2 sent rc=0
  sent=$(now_ms)
  kill -INT "$app_pid"
  for _ in $(seq 30); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$app_pid" 2>/dev/null; then
    kill -KILL "$app_pid"; wait "$app_pid" || true; app_pid=
    echo "FAIL $name: still running 1.5 s after SIGINT"; cat "$err"; exit 1
  fi
  wait "$app_pid" || rc=$?
  app_pid=
  local took=$(( $(now_ms) - sent ))
  [ "$rc" -eq 0 ] || { echo "FAIL $name: exit $rc"; cat "$err"; exit 1; }
  (( took <= 1000 )) || { echo "FAIL $name: took $took ms after SIGINT"; cat "$err"; exit 1; }
  echo "ok $name (exit 0, $took ms after SIGINT): $(paste -sd'|' "$err")"
}
"$app" --headless --audio jack --midi-in virtual 2>"$work/frozen-playing.err" &
app_pid=$!
wait_for_line 'Ctrl+C quits' "$work/frozen-playing.err" 100 || { echo "FAIL frozen-playing: no start"; cat "$work/frozen-playing.err"; exit 1; }
grep -q '^playing through JACK' "$work/frozen-playing.err" || { echo "FAIL frozen-playing: not on JACK"; cat "$work/frozen-playing.err"; exit 1; }
sleep 0.5
kill -STOP "$jackd_pid"
sleep 0.5
quits_within_a_second frozen-playing "$work/frozen-playing.err"
grep -qx 'audio server not answering; quitting without closing it' "$work/frozen-playing.err" ||
  { echo "FAIL frozen-playing: not said"; cat "$work/frozen-playing.err"; exit 1; }

# Started while the server is stopped: one line, and the null device within a few seconds.
"$app" --headless --audio jack 2>"$work/frozen-start.err" &
app_pid=$!
wait_for_line 'Ctrl+C quits' "$work/frozen-start.err" 50 || { echo "FAIL frozen-start: no start within 5 s"; cat "$work/frozen-start.err"; exit 1; }
grep -qx 'audio: JACK server not answering' "$work/frozen-start.err" || { echo "FAIL frozen-start: not said"; cat "$work/frozen-start.err"; exit 1; }
grep -q '^playing through the silent null device' "$work/frozen-start.err" || { echo "FAIL frozen-start: not on the null device"; cat "$work/frozen-start.err"; exit 1; }
quits_within_a_second frozen-start "$work/frozen-start.err"

# Ctrl+C while the start still waits for the server.
"$app" --headless --audio jack 2>"$work/frozen-start-quit.err" &
app_pid=$!
sleep 0.5
quits_within_a_second frozen-start-quit "$work/frozen-start-quit.err"

started=$(now_ms)
rc=0
timeout 10 "$app" --list-devices >"$work/frozen-list.out" 2>"$work/frozen-list.err" || rc=$?
took=$(( $(now_ms) - started ))
[ "$rc" -eq 0 ] || { echo "FAIL frozen-list: exit $rc"; cat "$work/frozen-list.out" "$work/frozen-list.err"; exit 1; }
grep -qx 'audio jack: JACK server not answering' "$work/frozen-list.out" || { echo "FAIL frozen-list: not said"; cat "$work/frozen-list.out"; exit 1; }
echo "ok frozen-list (exit 0 after $took ms): $(grep 'jack' "$work/frozen-list.out" | paste -sd'|')"

"$app" --list-devices >"$work/frozen-list-quit.out" 2>"$work/frozen-list-quit.err" &
app_pid=$!
sleep 0.5
quits_within_a_second frozen-list-quit "$work/frozen-list-quit.err"
