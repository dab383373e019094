#!/usr/bin/env bash
# End to end on a PulseAudio server of the test's own: null sinks "NoiseIn" (src), which the test
# plays a signal into and whose monitor is the app's input, and "AppOut" (out), the app's output,
# whose monitor is recorded; "rec" with two one-channel sinks on its left and right, so that one
# recording holds an impulse played in and the app's answer to it; and two sinks that share the
# description "Twin". The app must be heard filtering without a word of loss, every input it does
# not take must be said, an impulse must come through within a player's delay, and a server that
# stops or freezes under the app must be said as such.
#
# SERVER: "pulseaudio" (the daemon itself) or "pipewire" (PipeWire's PulseAudio server). Nothing
# of the machine's own sound is touched: the server lives in a private runtime folder, every
# client is pointed at it, and it is stopped by its process id on every way out.
set -euo pipefail
. "$(dirname "$0")/server_stops.sh"

app=$1 probe=$2 server=${3:-pulseaudio}
if [[ $server == pipewire && -z ${TL_E2E_DBUS:-} ]]; then
  # PipeWire's session manager wants a session bus; a private one ends with the run.
  export TL_E2E_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
export HOME=$work XDG_RUNTIME_DIR=$work/run PULSE_SERVER=unix:$work/run/pulse/native
unset DISPLAY PULSE_COOKIE PIPEWIRE_REMOTE
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# start PROGRAM ARGS...: in the background, its output kept in $work/PROGRAM.log; sets $pid.
start() {
  "$@" >"$work/$(basename "$1").log" 2>&1 &
  pid=$!
  pids+=("$pid")
}

# Each step of the server's start waits for the server's own answer that it is done, a bounded
# time (generous: a loaded machine starts a server slowly); one that never comes fails the run
# with the step that did not happen.
kReadyLimit=30
kAnswerLimit=10  # for one question: a server that takes the connection and never answers
pactl_program=$(type -P pactl)
pactl() { timeout "$kAnswerLimit" "$pactl_program" "$@"; }
ready() {
  local what=$1
  shift
  local ask=("$@")
  [ "$(type -t "$1")" = function ] || ask=(timeout "$kAnswerLimit" "$@")
  for _ in $(seq $((kReadyLimit * 10))); do "${ask[@]}" >/dev/null 2>&1 && return; sleep 0.1; done
  echo "FAIL server-start: $server could not be started: $what (no answer within $kReadyLimit s)"
  for log in "$work"/*.log; do echo "--- $(basename "$log")"; tail -n 20 "$log"; done
  exit 1
}
listed() { pactl list short "$1" | cut -f2 | grep -qxF "$2"; }
is_default() { [ "$(pactl "get-default-$1")" = "$2" ]; }
# The module once (a load that failed loaded nothing), then its device listed.
load() {
  local device=$1
  shift
  ready "pactl load-module $1 ($device)" pactl load-module "$@"
  ready "$device listed" listed "$( [[ $device == *.monitor ]] && echo sources || echo sinks)" "$device"
}

# The processes of the running server, stopped together by stop_server.
server_pids=()
start_server() {
  local null_sink='module-null-sink rate=48000'
  if [[ $server == pulseaudio ]]; then
    start pulseaudio --daemonize=no -n --exit-idle-time=-1 --load=module-native-protocol-unix
    pulse_pid=$pid
    server_pids=("$pid")
  else
    start pipewire
    server_pids=("$pid")
    ready "PipeWire answering" pw-cli info 0
    # The session manager sets the defaults; until it has published them the pulse server
    # refuses to change them ("Not supported").
    start wireplumber
    server_pids+=("$pid")
    ready "session manager's default metadata" sh -c 'pw-metadata -n default 0 2>/dev/null | grep -q .'
    start pipewire-pulse
    pulse_pid=$pid
    server_pids+=("$pid")
  fi
  ready "pulse server answering" pactl info
  load out $null_sink sink_name=out sink_properties=device.description=AppOut
  load src $null_sink sink_name=src sink_properties=device.description=NoiseIn
  load rec $null_sink sink_name=rec channels=2 sink_properties=device.description=Recorder
  local side
  for side in left right; do
    load "to_$side" module-remap-sink sink_name="to_$side" master=rec channels=1 master_channel_map="front-$side" \
      channel_map=mono remix=no sink_properties=device.description="Recorder-$side"
  done
  load twin_a $null_sink sink_name=twin_a sink_properties=device.description=Twin
  load twin_b $null_sink sink_name=twin_b sink_properties=device.description=Twin
  load out44 module-null-sink rate=44100 sink_name=out44 sink_properties=device.description=Out44
  ready "default source set" sh -c 'pactl set-default-source src.monitor && [ "$(pactl get-default-source)" = src.monitor ]'
  ready "default sink set" sh -c 'pactl set-default-sink out && [ "$(pactl get-default-sink)" = out ]'
  pactl info | sed -n 's/^Server Name: /server: /p'
}

stop_server() {
  local i
  # The pulse server first, so that its clients meet a lost connection.
  for ((i = ${#server_pids[@]} - 1; i >= 0; i--)); do kill "${server_pids[i]}" 2>/dev/null || true; done
  for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  server_pids=()
}

# record_filter NAME: the test signal played into "src" for 11 s, its monitor and the app's
# output recorded; the app must be heard filtering it (judged second by second).
record_filter() {
  local name=$1 player rec_in rec_out
  start paplay --device=src "$work/tones.wav"
  player=$pid
  start parec --device=src.monitor --rate=48000 --channels=2 --format=s16le --file-format=wav "$work/$name-in.wav"
  rec_in=$pid
  start parec --device=out.monitor --rate=48000 --channels=2 --format=s16le --file-format=wav "$work/$name-out.wav"
  rec_out=$pid
  sleep 11
  kill -INT "$rec_in" "$rec_out"
  wait "$rec_in" "$rec_out" || true
  kill "$player" 2>/dev/null || true
  "$probe" check "$work/$name-in.wav" "$work/$name-out.wav" || { echo "FAIL $name"; cat "$work/$name.err"; exit 1; }
}

# run_app NAME ARGS...: the app for a moment, its stderr in $work/NAME.err.
run_app() {
  local name=$1
  shift
  "$app" --headless --midi-in off --quit-after-ms 1500 "$@" 2>"$work/$name.err" ||
    { echo "FAIL $name: exit $?"; cat "$work/$name.err"; exit 1; }
}
# says NAME LINE: the run said LINE (an extended regular expression for the whole line).
says() {
  grep -qE "^$2\$" "$work/$1.err" || { echo "FAIL $1: did not say: $2"; cat "$work/$1.err"; exit 1; }
}

start_server
mkdir -p "$HOME/Library/Application Support/Vantrel"
printf '[audio]\ndriver=pulse\n' >"$HOME/Library/Application Support/Vantrel/settings.ini"

# Devices are listed by server name and description; by name each twin is choosable, by their
# shared description neither; an input that is not there is said, with the one used instead.
"$app" --list-devices >"$work/list.out" 2>&1
grep -q '^  "twin_a" "Twin" in 0, out 2' "$work/list.out" && grep -q '^  "out" "AppOut" in 0, out 2' "$work/list.out" ||
  { echo "FAIL list: sinks not listed by name and description"; cat "$work/list.out"; exit 1; }
run_app twin-by-name --output twin_b
says twin-by-name 'playing through PulseAudio "Twin" .*'
run_app twin-by-description --output Twin
says twin-by-description 'audio: PulseAudio: several outputs are described "Twin" \(choose one by its name\)'
printf '[audio]\ndriver=pulse\nindev=alsa_input.gone\noutdev=out\n' >"$HOME/Library/Application Support/Vantrel/settings.ini"
run_app input-gone
says input-gone 'audio: no input named "alsa_input.gone"; using .* \(src\.monitor\) instead'
says input-gone 'playing through PulseAudio "AppOut" .*'
printf '[audio]\ndriver=pulse\n' >"$HOME/Library/Application Support/Vantrel/settings.ini"
echo "ok devices (listed by name, twins apart, a missing input said with the one used)"

# The filter heard, on a device that is a sink without a source: the app says so, takes the
# default input, and its output is not silent. The signal is played in, both sides recorded.
# Judged second by second, where one glitch shows; at a buffer that a loaded machine keeps up
# with (the small buffer's delay is measured below, where a glitch does not change the figure).
"$probe" tones "$work/tones.wav" 60
start paplay --device=src "$work/tones.wav"
player=$pid
start parec --device=src.monitor --rate=48000 --channels=2 --format=s16le --file-format=wav "$work/in.wav"
rec_in=$pid
start parec --device=out.monitor --rate=48000 --channels=2 --format=s16le --file-format=wav "$work/out.wav"
rec_out=$pid
"$app" --headless --midi-in off --device AppOut --buffer 1024 2>"$work/filter.err" &
app_pid=$!
pids+=("$app_pid")
wait_for_line 'Ctrl+C quits' "$work/filter.err" 100 || true
says filter 'audio: "AppOut" has no input channels; using .* \(src\.monitor\) instead'
says filter 'playing through PulseAudio "AppOut" at 48000 Hz, 1024-frame buffer; Ctrl\+C quits'
sleep 11
kill -INT "$rec_in" "$rec_out"
wait "$rec_in" "$rec_out" || true
kill "$player"
kill -TERM "$app_pid"
rc=0; wait "$app_pid" || rc=$?
echo "the app said:"; sed 's/^/  /' "$work/filter.err"
[ "$rc" -eq 0 ] || { echo "FAIL filter: exit $rc"; exit 1; }
! grep -q '^audio lost' "$work/filter.err" || { echo "FAIL filter: a loss was said"; exit 1; }
"$probe" check "$work/in.wav" "$work/out.wav" || { echo "FAIL filter"; exit 1; }
echo "ok filter (heard filtering, no loss said, exit 0 on SIGTERM)"

# Input to output at --buffer 256: impulses into the left of "rec", the app's answer on its
# right, one recording; the delay through the app and both streams at most kMostDelayMs. On a
# small or busy machine PipeWire's server sometimes hands the input on in bursts (gaps of up to
# 130 ms) for a whole run or two, and the impulses drop out or come late: such a run is said and
# measured again, up to kMeasureRuns runs.
kMostDelayMs=40
kMeasureRuns=5
# measure NAME CHECK: the function CHECK until it passes, at most kMeasureRuns times; each run
# that fails is said with what the app said ($work/NAME.err).
measure() {
  local name=$1 check=$2 run
  for run in $(seq "$kMeasureRuns"); do
    "$check" && return
    echo "$name run $run of $kMeasureRuns failed; the app said:"
    sed 's/^/  /' "$work/$name.err"
  done
  echo "FAIL $name"
  exit 1
}
"$probe" impulses "$work/impulses.wav" 60
measure_delay() {
  local player recorder
  start paplay --device=to_left "$work/impulses.wav"
  player=$pid
  start parec --device=rec.monitor --rate=48000 --channels=2 --format=s16le --file-format=wav "$work/delay.wav"
  recorder=$pid
  run_app delay --input to_left.monitor --output to_right --buffer 256 --quit-after-ms 6000
  kill -INT "$recorder"
  wait "$recorder" || true
  kill "$player"
  "$probe" delay "$work/delay.wav" "$kMostDelayMs"
}
measure delay measure_delay
echo "ok delay (impulse through the app within $kMostDelayMs ms at --buffer 256)"

# Steady at --buffer 256 on a sink at 44.1 kHz, duplex: at most a few xruns as the streams start.
# A request the app takes late leaves such a sink dry 20-30 times a second. Measured again after
# a bad run, as the delay.
kMostXruns=5
xruns() { sed -n 's/^audio: \([0-9]*\) xruns\{0,1\} .*/\1/p' "$work/$1.err" | grep . || echo 0; }
steady_at_44k() {
  run_app steady44 --input out44.monitor --output out44 --buffer 256 --quit-after-ms 5000
  says steady44 'playing through PulseAudio "Out44" at 44100 Hz, 256-frame buffer; Ctrl\+C quits'
  [ "$(xruns steady44)" -le "$kMostXruns" ]
}
measure steady44 steady_at_44k
echo "ok steady at 44.1 kHz ($(xruns steady44) xruns in 5 s at --buffer 256)"

# The server freezes under a running app: no buffer comes, and the app says so once the stream
# had run steadily for a while (a stream may pause for a second as it starts: frozen only after
# that); it still quits at once. Then it stops: the connection is lost.
"$app" --headless --midi-in off 2>"$work/server-stops.err" &
app_pid=$!
pids+=("$app_pid")
wait_for_line 'Ctrl+C quits' "$work/server-stops.err" 100 || true
sleep 5
kill -STOP "$pulse_pid"
expect_loss_then_quit 'audio lost: PulseAudio "AppOut" delivers no buffers (server not answering); continuing on the silent null device' 150
kill -CONT "$pulse_pid"
ready "pulse server answering after a freeze" pactl info

"$app" --headless --midi-in off 2>"$work/server-stops.err" &
app_pid=$!
pids+=("$app_pid")
wait_for_line 'Ctrl+C quits' "$work/server-stops.err" 100 || true
sleep 3
kill "$pulse_pid"
expect_loss_then_quit 'audio lost: PulseAudio server stopped (connection lost); continuing on the silent null device' 50

# The server stopped and started again under a running app: the loss is said, then the return
# once the new server answers (the app tries again every 2 s), and the filter is heard again.
stop_server
start_server
"$app" --headless --midi-in off --buffer 1024 2>"$work/restart.err" &
app_pid=$!
pids+=("$app_pid")
wait_for_line 'Ctrl+C quits' "$work/restart.err" 100 || { echo "FAIL restart: no start"; cat "$work/restart.err"; exit 1; }
sleep 3
stop_server
wait_for_line '^audio lost: ' "$work/restart.err" 100 ||
  { echo "FAIL restart: loss not said"; cat "$work/restart.err"; exit 1; }
sleep 2
start_server
wait_for_line '^audio back: playing through PulseAudio' "$work/restart.err" 300 ||
  { echo "FAIL restart: return not said"; cat "$work/restart.err"; exit 1; }
record_filter restart
kill -TERM "$app_pid"
rc=0; wait "$app_pid" || rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL restart: exit $rc"; cat "$work/restart.err"; exit 1; }
echo "ok restart (lost, back, filter heard again, exit 0): $(paste -sd'|' "$work/restart.err")"
