# Sourced by the scripts that drive the real window: a virtual display with a window manager, as a
# desktop has one, and a wait for a window by its title. The caller keeps $work and the pids array.

# Starts Xvfb on a free-looking display number and openbox on it; exports DISPLAY.
start_desktop() {
  local display=:$((90 + RANDOM % 400))
  Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 & pids+=($!)
  for _ in $(seq 50); do xdotool getmouselocation --display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  export DISPLAY=$display
  openbox >"$work/openbox.log" 2>&1 & pids+=($!)
  sleep 0.3
}

# Prints the id of the first window whose title matches the pattern, waiting up to 10 s; empty when none.
wait_for_window() {
  local id=
  for _ in $(seq 100); do id=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break; sleep 0.1; done
  echo "$id"
}
