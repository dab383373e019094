#!/usr/bin/env bash
# End to end on a PulseAudio server of the test's own: two null sinks, "NoiseIn", which the test
# plays a signal into and whose monitor is the app's input, and "AppOut", the app's output, whose
# monitor is recorded. The app must be heard filtering for several seconds without a word of
# loss; last, the server stops under the running app.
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
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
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

server_answers() { pactl info >/dev/null 2>&1; }

# PipeWire makes a loaded sink and its defaults known a moment after pactl returns.
retry() {
  for _ in $(seq 50); do "$@" 2>/dev/null && return; sleep 0.1; done
  "$@"
}

start_server() {
  local sink_out='sink_name=out rate=48000 sink_properties=device.description=AppOut'
  local sink_src='sink_name=src rate=48000 sink_properties=device.description=NoiseIn'
  if [[ $server == pulseaudio ]]; then
    start pulseaudio --daemonize=no -n --exit-idle-time=-1 --load=module-native-protocol-unix \
      --load="module-null-sink $sink_out" --load="module-null-sink $sink_src"
    server_pid=$pid
  else
    start pipewire
    server_pid=$pid
    # The session manager gives up when it finds no server yet, and without it there are no
    # default devices to set.
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
    start wireplumber
    start pipewire-pulse
  fi
  for _ in $(seq 100); do server_answers && break; sleep 0.1; done
  server_answers || { echo "$server did not start"; cat "$work"/*.log; exit 1; }
  if [[ $server == pipewire ]]; then
    pactl load-module module-null-sink "$sink_out" >/dev/null
    pactl load-module module-null-sink "$sink_src" >/dev/null
  fi
  retry pactl set-default-source src.monitor
  retry pactl set-default-sink out
  pactl info | sed -n 's/^Server Name: /server: /p'
}

start_server
mkdir -p "$HOME/Library/Application Support/Vantrel"
printf '[audio]\ndriver=pulse\n' >"$HOME/Library/Application Support/Vantrel/settings.ini"
"$probe" tones "$work/tones.wav" 60

# The filter heard: the signal played in, both sides recorded while the app runs.
start paplay --device=src "$work/tones.wav"
start parec --device=src.monitor --rate=48000 --channels=2 --format=s16le --file-format=wav "$work/in.wav"
rec_in=$pid
start parec --device=out.monitor --rate=48000 --channels=2 --format=s16le --file-format=wav "$work/out.wav"
rec_out=$pid
"$app" --headless --midi-in off 2>"$work/filter.err" &
app_pid=$!
pids+=("$app_pid")
for _ in $(seq 100); do grep -q 'Ctrl+C quits' "$work/filter.err" && break; sleep 0.1; done
grep -q '^playing through PulseAudio "AppOut"' "$work/filter.err" ||
  { echo "FAIL filter: not on PulseAudio \"AppOut\""; cat "$work/filter.err"; exit 1; }
sleep 11
kill -INT "$rec_in" "$rec_out"
wait "$rec_in" "$rec_out" || true
kill -TERM "$app_pid"
rc=0; wait "$app_pid" || rc=$?
echo "the app said:"; sed 's/^/  /' "$work/filter.err"
[ "$rc" -eq 0 ] || { echo "FAIL filter: exit $rc"; exit 1; }
! grep -q '^audio lost' "$work/filter.err" || { echo "FAIL filter: a loss was said"; exit 1; }
"$probe" check "$work/in.wav" "$work/out.wav" || { echo "FAIL filter"; exit 1; }
echo "ok filter (heard filtering, no loss said, exit 0 on SIGTERM)"

# The server stops under a running app: one line says so, the app goes on with the null device,
# and it still ends cleanly on SIGTERM.
"$app" --headless --midi-in off 2>"$work/server-stops.err" &
app_pid=$!
pids+=("$app_pid")
for _ in $(seq 100); do grep -q 'Ctrl+C quits' "$work/server-stops.err" && break; sleep 0.1; done
sleep 3
kill "$server_pid"
expect_loss_then_quit 'audio lost: PulseAudio "AppOut" failed; continuing on the silent null device' 50
