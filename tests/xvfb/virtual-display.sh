# Sourced by the real-window tests: needs TOOLS (the commands the test uses); gives $work, a
# folder removed at exit with every process whose id is in pids, and start_display, which starts
# a virtual X display and exports DISPLAY.
for tool in $TOOLS; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

start_display() {
  local display=:$((${1:-90} + RANDOM % 400))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 & pids+=($!)
  for _ in $(seq 50); do xdotool getmouselocation --display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  export DISPLAY=$display
}

# start_display with a window manager (openbox) on it, as a desktop has one.
start_desktop() {
  start_display "${1:-90}"
  openbox >"$work/openbox.log" 2>&1 & pids+=($!)
  sleep 0.3
}

# Prints the id of the first window whose title matches the pattern, waiting up to 10 s; empty when none.
wait_for_window() {
  local id=
  for _ in $(seq 100); do id=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break; sleep 0.1; done
  echo "$id"
}
