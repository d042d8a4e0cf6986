# Sourced by the real-window tests: needs TOOLS (the commands the test uses); gives $work, a
# folder removed at exit with every process whose id is in pids, start_display, which starts a
# virtual X display and exports DISPLAY, and start_desktop, the same with a window manager on it.
for tool in $TOOLS; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
# What the program remembers stays in the test's folder.
export XDG_CONFIG_HOME=$work/config
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# Every call of the X tools is bounded: a --sync the window manager never satisfies, or a display
# that stops answering, ends the test through its fail (when it has one) naming the call it waited
# for, not in ctest's timeout. xprop -spy runs until killed and is left alone.
X_TOOL_SECONDS=${X_TOOL_SECONDS:-10}
bounded_x_tool() {
  local rc=0
  timeout "$X_TOOL_SECONDS" "$@" || rc=$?
  if [ "$rc" -eq 124 ]; then
    local what="waited $X_TOOL_SECONDS s for: $*"
    if [ -z "${x_tool_failed:-}" ] && declare -F fail >/dev/null; then
      x_tool_failed=1
      fail "$what"
    fi
    echo "$what" >&2
    exit 1
  fi
  return "$rc"
}
xdotool() { bounded_x_tool xdotool "$@"; }
xwininfo() { bounded_x_tool xwininfo "$@"; }
xprop() {
  case " $* " in
  *" -spy "*) command xprop "$@" ;;
  *) bounded_x_tool xprop "$@" ;;
  esac
}

# Each test takes a display number of its own, held by a lock for the test's life. A network
# namespace keeps the displays' sockets apart, but not what Xvfb keeps in /tmp under the number:
# left to pick, every test's server takes :0, and one writes its compiled keymap while another
# reads it ("Failed to compile keymap", the server ends). The socket file in /tmp/.X11-unix, which
# the namespace does not keep apart either, is not made (-nolisten unix; clients use the
# namespace's own abstract socket).
take_display_number() {
  local n
  for n in $(seq 300 699); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    # Not "exec ... 2>/dev/null": that would silence the test's standard error for good.
    { : >>"/tmp/.pitlark-display-$n.lock"; } 2>/dev/null || continue
    exec {display_lock}>>"/tmp/.pitlark-display-$n.lock"
    if flock -n "$display_lock"; then
      display_number=$n
      return 0
    fi
    exec {display_lock}>&-
  done
  echo "no display number from 300 to 699 is free"; exit 1
}

# SCREEN_SIZE gives the screen's size (1024x768 unless set).
start_display() {
  take_display_number
  # -noreset: by default the server resets when its last client leaves (the readiness check
  # below is one), and a window manager connecting during the reset is turned away.
  Xvfb ":$display_number" -displayfd 3 -screen 0 "${SCREEN_SIZE:-1024x768}x24" -nolisten tcp -nolisten unix -noreset \
    3>"$work/display-number" >"$work/xvfb.log" 2>&1 & pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display-number" ] && break; sleep 0.1; done
  [ -s "$work/display-number" ] || { echo "waited 10 s for the virtual display :$display_number to come up"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=:$(head -1 "$work/display-number")
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "waited 10 s for the virtual display $DISPLAY to answer"; cat "$work/xvfb.log"; exit 1
}

# start_display with a window manager (openbox) on it, as a desktop has one; returns once the
# window manager has announced itself (up to 30 s, for a loaded machine).
start_desktop() {
  start_display
  openbox >"$work/openbox.log" 2>&1 & pids+=($!)
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "waited 30 s for the window manager to announce itself"; cat "$work/openbox.log" "$work/xvfb.log"; exit 1
}

# Prints the id of the first mapped window whose title matches the pattern, waiting up to 10 s; empty
# when none. Only a mapped one: a window is named before it is mapped, and an activation asked for in
# between is dropped by the window manager, which leaves windowactivate --sync waiting for good.
wait_for_window() {
  local id=
  for _ in $(seq 100); do id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break; sleep 0.1; done
  echo "$id"
}
