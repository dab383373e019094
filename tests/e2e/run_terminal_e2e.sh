#!/usr/bin/env bash
# The app as a user meets it in a terminal: --help and --list-devices on standard output, a
# start that says one thing per line in our own words (none of the audio, MIDI and display
# libraries' messages, no blank lines) ending in the line that names the device in use, and
# one line saying why when no window can open.
set -euo pipefail
app=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of its own, and a JACK server name that no server answers to.
export HOME=$work JACK_DEFAULT_SERVER="tl-absent-$$" JACK_NO_START_SERVER=1
unset VANTREL_VERBOSE
# What the libraries print on their own when a back end is missing.
library_noise='Cannot connect|JackShm|jack server|RtApi|MidiIn|pa_context|ALSA lib|XDG_RUNTIME_DIR is invalid'

fail() { echo "FAIL $1"; shift; for f in "$@"; do echo "--- $f"; cat "$f"; done; exit 1; }

# quiet_and_clear CASE FILE: no library messages, no blank lines.
quiet_and_clear() {
  if grep -Eq "$library_noise" "$2"; then fail "$1: library messages" "$2"; fi
  if grep -q '^[[:space:]]*$' "$2"; then fail "$1: blank lines" "$2"; fi
}

"$app" --help >"$work/help.out" 2>"$work/help.err" || fail "help: exit $?" "$work/help.err"
grep -q '^usage: tawny-lark' "$work/help.out" || fail "help: no usage on standard output" "$work/help.out"
[ ! -s "$work/help.err" ] || fail "help: wrote to stderr" "$work/help.err"
echo "ok help"

"$app" --list-devices >"$work/list.out" 2>"$work/list.err" || fail "list: exit $?" "$work/list.err"
[ ! -s "$work/list.err" ] || fail "list: wrote to stderr" "$work/list.err"
quiet_and_clear list "$work/list.out"
# Every back end appears with its devices or with why it has none.
for backend in "audio alsa" "audio pulse" "audio jack" "audio null" "midi alsa" "midi jack"; do
  grep -q "^$backend:" "$work/list.out" || fail "list: no line for $backend" "$work/list.out"
done
grep -q '^audio jack: JACK server not running$' "$work/list.out" || fail "list: JACK reason" "$work/list.out"
grep -q '^midi jack: JACK server not running$' "$work/list.out" || fail "list: JACK MIDI reason" "$work/list.out"
echo "ok list-devices"

# start CASE OPTION...: a run of 300 ms whose output must be quiet and clear.
start() {
  local name=$1; shift
  "$app" --quit-after-ms 300 "$@" >"$work/$name.out" 2>"$work/$name.err" ||
    fail "$name: exit $?" "$work/$name.err"
  [ ! -s "$work/$name.out" ] || fail "$name: wrote to standard output" "$work/$name.out"
  quiet_and_clear "$name" "$work/$name.err"
  tail -n 1 "$work/$name.err" | grep -Eq '^playing through .* at [0-9]+ Hz, [0-9]+-frame buffer; Ctrl\+C quits$' ||
    fail "$name: no start line last" "$work/$name.err"
}

start jack --headless --audio jack --midi-in NOPE
grep -qx 'audio: JACK server not running' "$work/jack.err" || fail "jack: reason" "$work/jack.err"
grep -qx 'JACK server not running: running without MIDI input' "$work/jack.err" || fail "jack: midi" "$work/jack.err"
grep -q '^playing through the silent null device' "$work/jack.err" || fail "jack: not on the null device" "$work/jack.err"
echo "ok jack without a server: $(paste -sd'|' "$work/jack.err")"

start alsa --headless --audio alsa --device NOPE --midi-in NOPE
grep -q 'running without MIDI input$' "$work/alsa.err" || fail "alsa: midi" "$work/alsa.err"
echo "ok alsa: $(paste -sd'|' "$work/alsa.err")"

start null --headless --audio null
[ "$(wc -l <"$work/null.err")" -eq 1 ] || fail "null: more than the start line" "$work/null.err"
echo "ok null"

# no_window CASE REASON [VAR=VALUE...]: no window can open in that environment; the app says why
# in one line and runs on without opening its editor (which with --verbose would log it).
no_window() {
  local name=$1 reason=$2; shift 2
  local -a environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$@")
  "${environment[@]}" "$app" --quit-after-ms 300 --audio null >"$work/$name.out" 2>"$work/$name.err" ||
    fail "$name: exit $?" "$work/$name.err"
  quiet_and_clear "$name" "$work/$name.err"
  grep -qxF "running without a window: $reason" "$work/$name.err" || fail "$name: no reason given" "$work/$name.err"
  [ "$(wc -l <"$work/$name.err")" -eq 2 ] || fail "$name: more than the reason and the start line" "$work/$name.err"
  "${environment[@]}" "$app" --verbose --quit-after-ms 300 --audio null 2>"$work/$name.verbose" ||
    fail "$name: exit $? with --verbose" "$work/$name.verbose"
  if grep -q 'ulvane/editor' "$work/$name.verbose"; then fail "$name: the editor opened" "$work/$name.verbose"; fi
  echo "ok $name: $(head -n 1 "$work/$name.err")"
}

no_window no-display 'no display (neither DISPLAY nor WAYLAND_DISPLAY is set)'
no_window bad-display 'cannot open X display ":77"' DISPLAY=:77
no_window garbage-display 'cannot open X display "garbage"' DISPLAY=garbage
no_window dead-wayland 'Wayland display "wayland-77" not found' WAYLAND_DISPLAY=wayland-77 XDG_RUNTIME_DIR="$work"
no_window dead-wayland-no-runtime-dir 'Wayland display "wayland-77" not found (XDG_RUNTIME_DIR is not set)' \
  WAYLAND_DISPLAY=wayland-77

# settings.ini as a FIFO: skipped with one line, never waited on.
settings_dir="$work/Library/Application Support/Vantrel"
mkdir -p "$settings_dir"
rm -f "$settings_dir/settings.ini"  # the earlier runs left the defaults there
mkfifo "$settings_dir/settings.ini"
timeout 10 "$app" --headless --audio null --quit-after-ms 300 2>"$work/fifo.err" || fail "fifo: exit $?" "$work/fifo.err"
grep -qx 'settings.ini: not a regular file, skipped' "$work/fifo.err" || fail "fifo: not said" "$work/fifo.err"
echo "ok settings.ini as a FIFO"

# --save-settings that cannot save: the reason, and a failed exit.
rc=0
HOME="$work/help.out" "$app" --headless --audio null --quit-after-ms 100 --save-settings 2>"$work/save.err" || rc=$?
[ "$rc" -ne 0 ] || fail "save: exit 0 after a failed save" "$work/save.err"
grep -qxF "HOME \"$work/help.out\" is not a folder: settings and presets will not be saved" "$work/save.err" ||
  fail "save: no reason" "$work/save.err"
grep -qx 'settings: not saved, HOME cannot be used' "$work/save.err" || fail "save: no failure said" "$work/save.err"
echo "ok failed --save-settings exits $rc: $(paste -sd'|' "$work/save.err")"

# A UI script asked for where no editor can open: one line naming it and why, and exit 1 at once
# (a harness must not wait for results that never come). Nothing is claimed or written.
export HOME=$work/script-home
mkdir -p "$HOME"
printf 'mark a\nquit\n' >"$work/x.txt"
script_without_window() {
  local name=$1 reason=$2; shift 2
  local rc=0 started ms
  started=$(date +%s%N)
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER QHUI_SCRIPT="$work/x.txt" timeout 10 "$app" --audio null "$@" \
    >"$work/$name.out" 2>"$work/$name.err" || rc=$?
  ms=$(( ($(date +%s%N) - started) / 1000000 ))
  [ "$rc" -eq 1 ] || fail "$name: exit $rc" "$work/$name.err"
  (( ms < 2000 )) || fail "$name: took $ms ms" "$work/$name.err"
  [ "$(cat "$work/$name.err")" = "ui script $work/x.txt not run without a window: $reason" ] ||
    fail "$name: not the one line" "$work/$name.err"
  [ ! -e "$work/x.out" ] || fail "$name: a results folder was made"
  echo "ok $name: $(cat "$work/$name.err") (exit 1 after $ms ms)"
}
script_without_window script-headless 'started with --headless' --headless
script_without_window script-no-display 'no display (neither DISPLAY nor WAYLAND_DISPLAY is set)'

# A trigger file waits for a run with a window: left unclaimed, with one line saying so.
trigger="$HOME/Library/Application Support/QuillHarbor/ui-test/tawny-lark.qhui"
mkdir -p "$(dirname "$trigger")"
printf 'quit\n' >"$trigger"
"$app" --headless --audio null --quit-after-ms 300 2>"$work/trigger.err" || fail "trigger: exit $?" "$work/trigger.err"
grep -qxF "ui script $trigger left for a run with a window: started with --headless" "$work/trigger.err" ||
  fail "trigger: not said" "$work/trigger.err"
[ -f "$trigger" ] && [ ! -e "$trigger.taken" ] || fail "trigger: claimed without a window"
rm "$trigger"
echo "ok trigger file left: $(head -n 1 "$work/trigger.err")"
