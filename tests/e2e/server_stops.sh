# Sourced by the audio-server runs.

# wait_for_line PATTERN FILE TENTHS: FILE holds a line matching PATTERN (a basic regular
# expression) within TENTHS tenths of a second.
wait_for_line() {
  for _ in $(seq "$3"); do grep -q "$1" "$2" && return 0; sleep 0.1; done
  return 1
}

# expect_loss_then_quit LINE TENTHS: the app ($app_pid, its
# stderr in $work/server-stops.err) says LINE within TENTHS tenths of a second, once, keeps
# running, and ends with exit 0 within 5 s of SIGTERM.
expect_loss_then_quit() {
  local lost=$1 tenths=$2 err="$work/server-stops.err"
  for _ in $(seq "$tenths"); do grep -qxF "$lost" "$err" && break; sleep 0.1; done
  grep -qxF "$lost" "$err" || { echo "FAIL server-stops: loss not said"; cat "$err"; exit 1; }
  kill -0 "$app_pid" || { echo "FAIL server-stops: the app ended"; cat "$err"; exit 1; }
  kill -TERM "$app_pid"
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then
    kill -KILL "$app_pid"; echo "FAIL server-stops: still running 5 s after SIGTERM"; cat "$err"; exit 1
  fi
  local rc=0; wait "$app_pid" || rc=$?
  [ "$rc" -eq 0 ] || { echo "FAIL server-stops: exit $rc"; cat "$err"; exit 1; }
  [ "$(grep -c '^audio lost' "$err")" -eq 1 ] || { echo "FAIL server-stops: said more than once"; cat "$err"; exit 1; }
  echo "ok server-stops (said once, ran on, exit 0 on SIGTERM)"
}
