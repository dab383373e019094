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
# JACK MIDI comes with the JACK client, once there is a server: the one line says it all.
! grep -q 'MIDI' "$work/jack.err" || fail "jack: a MIDI line besides the server's" "$work/jack.err"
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

# settings.ini linked in from a private file kept elsewhere: saved, the link stays, the file it
# leads to has the new values and stays private.
rm -f "$settings_dir/settings.ini"
mkdir -p "$work/dotfiles"
printf '[audio]\ndriver=null\nbuffer=128\n' >"$work/dotfiles/settings.ini"
chmod 600 "$work/dotfiles/settings.ini"
ln -s ../../../dotfiles/settings.ini "$settings_dir/settings.ini"
timeout 10 "$app" --headless --audio null --buffer 1024 --quit-after-ms 100 --save-settings 2>"$work/linked.err" ||
  fail "linked settings: exit $?" "$work/linked.err"
[ "$(readlink "$settings_dir/settings.ini")" = ../../../dotfiles/settings.ini ] || fail "linked settings: the link is gone"
grep -qx 'buffer=1024' "$work/dotfiles/settings.ini" || fail "linked settings: not saved" "$work/dotfiles/settings.ini"
[ "$(stat -c %a "$work/dotfiles/settings.ini")" = 600 ] || fail "linked settings: mode $(stat -c %a "$work/dotfiles/settings.ini")"
rm "$settings_dir/settings.ini"
echo "ok a linked, private settings.ini"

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

# --state reads its file as the editor's "Load preset..." does: a refused file ends the start
# with exit 2 and one line naming the reason.
export HOME=$work/state-home
mkdir -p "$HOME"
states=$work/states
mkdir -p "$states/folder.tlpreset"
{ printf '\x31\x30\x4c\x54'; head -c 336 /dev/zero; } >"$states/good.tlpreset"
printf 'CHIP 10\n' >"$states/text.tlpreset"
head -c 200 "$states/good.tlpreset" >"$states/cut-200.tlpreset"
head -c 339 "$states/good.tlpreset" >"$states/cut-339.tlpreset"
{ printf 'TL01'; head -c 336 /dev/zero; } >"$states/wrong-tag.tlpreset"
head -c 70000 /dev/zero >"$states/huge.tlpreset"
# state_case FILE EXIT [REASON]
state_case() {
  local file=$1 want=$2 reason=${3:-} rc=0
  timeout 10 "$app" --headless --audio null --quit-after-ms 100 --state "$states/$file" 2>"$work/state.err" || rc=$?
  [ "$rc" -eq "$want" ] || fail "state $file: exit $rc" "$work/state.err"
  if [ -n "$reason" ]; then
    [ "$(cat "$work/state.err")" = "state: \"$states/$file\": $reason" ] || fail "state $file: not the one line" "$work/state.err"
  fi
  echo "ok --state $file: exit $rc $(paste -sd'|' "$work/state.err")"
}
state_case good.tlpreset 0
state_case missing.tlpreset 2 'no such file'
state_case folder.tlpreset 2 'not a regular file'
state_case huge.tlpreset 2 'too large'
state_case text.tlpreset 2 'not a preset file (smaller than 12 bytes)'
state_case cut-200.tlpreset 2 'not a preset file (its size is not 4 plus a multiple of 8 bytes)'
state_case cut-339.tlpreset 2 'not a preset file (its size is not 4 plus a multiple of 8 bytes)'
state_case wrong-tag.tlpreset 2 'not a preset file (it does not start with the preset tag)'

# HOME that cannot be used: one line at start, nothing written anywhere, and the run goes on.
touch "$work/a-file"
mkdir -p "$work/cwd"
# home_case NAME LINE [HOME]: unset when no HOME is given.
home_case() {
  local name=$1 line=$2; shift 2
  local -a environment=(env -u HOME)
  [ $# -gt 0 ] && environment=(env HOME="$1")
  local program; program=$(readlink -f "$app")
  (cd "$work/cwd" && "${environment[@]}" "$program" --headless --audio null --quit-after-ms 100 2>"$work/home.err") ||
    fail "home $name: exit $?" "$work/home.err"
  [ "$(head -n 1 "$work/home.err")" = "$line" ] || fail "home $name: not said" "$work/home.err"
  [ -z "$(ls -A "$work/cwd")" ] || fail "home $name: wrote into the working folder" "$work/home.err"
  echo "ok HOME $name: $(head -n 1 "$work/home.err")"
}
home_case unset 'HOME is not set: settings and presets will not be saved'
home_case empty 'HOME is empty: settings and presets will not be saved' ''
home_case relative 'HOME "rel/home" is not an absolute path: settings and presets will not be saved' rel/home
home_case missing 'HOME "/nonexistent/dir" does not exist: settings and presets will not be saved' /nonexistent/dir
[ ! -e /nonexistent ] || fail "home missing: /nonexistent was made"
home_case a-file "HOME \"$work/a-file\" is not a folder: settings and presets will not be saved" "$work/a-file"

# SIGHUP (the terminal closed) ends a run like SIGTERM: exit 0, settings saved.
export HOME=$work/hup-home
mkdir -p "$HOME"
"$app" --headless --audio null 2>"$work/hup.err" &
hup_pid=$!
for _ in $(seq 50); do grep -q 'Ctrl+C quits' "$work/hup.err" && break; sleep 0.1; done
kill -HUP "$hup_pid"
rc=0
for _ in $(seq 30); do kill -0 "$hup_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$hup_pid" 2>/dev/null && { kill -KILL "$hup_pid"; fail "hup: still running 3 s after SIGHUP" "$work/hup.err"; }
wait "$hup_pid" || rc=$?
[ "$rc" -eq 0 ] || fail "hup: exit $rc" "$work/hup.err"
[ -f "$HOME/Library/Application Support/Vantrel/settings.ini" ] || fail "hup: settings not saved" "$work/hup.err"
echo "ok SIGHUP: exit 0, settings saved"

# A 1 GB settings.ini (two good lines, then zeros; sparse): one line, the defaults, and the start
# line within a second; the file is left as it is.
settings=$HOME/Library/Application\ Support/Vantrel/settings.ini
printf '[audio]\nsr=44100\n' >"$settings"
truncate -s 1G "$settings"
started=$(date +%s%N)
"$app" --headless --audio null --quit-after-ms 100 2>"$work/big.err" || fail "big settings: exit $?" "$work/big.err"
took=$(( ($(date +%s%N) - started) / 1000000 ))
(( took < 1000 )) || fail "big settings: took $took ms" "$work/big.err"
grep -qx 'settings.ini: larger than 64 KiB, skipped (the defaults are used, the file is left as it is)' "$work/big.err" ||
  fail "big settings: not said" "$work/big.err"
grep -q 'at 48000 Hz' "$work/big.err" || fail "big settings: not the defaults" "$work/big.err"
[ "$(stat -c %s "$settings")" -eq 1073741824 ] || fail "big settings: the file was changed"
echo "ok 1 GB settings.ini: $took ms, $(head -n 1 "$work/big.err")"
