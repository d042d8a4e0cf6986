#!/usr/bin/env bash
# The real program on a virtual display with a window manager (openbox), driven by keyboard and
# mouse as a person would: the list and the menu bar by keyboard, then polling runs over refused
# entries with Escape and Enter pressed, a Cancel click while a menu is open, a server that comes
# back a second into the run, and closing the window during a run.
# Usage: run-under-openbox.sh <pitlark> <game-server-sim> <artifact dir>
set -euo pipefail
pitlark=$1 sim=$2 artifacts=$3
TOOLS="Xvfb openbox xdotool xprop xwininfo import"
. "$(dirname "$0")/virtual-display.sh"
# On standard error, so that a failure inside $(...) is seen too.
fail() { { echo "FAIL: $*"; import -window root "$artifacts/openbox-failure.png" 2>/dev/null || true; cat "$work"/*.log; } >&2; exit 1; }
mkdir -p "$artifacts"

line() { printf '%s=%12s%-17.17s%36s%-20.20s\r\n' "$1" '' "$2" '' "$3"; }
{ line entry0 127.0.45.1 "0=Alpha"; line entry1 127.0.45.2 "1=Bravo"; } >"$work/address.ini"

start_desktop

# find NAME [tenths]: the visible window of that title, waiting up to tenths of a second.
find() { for _ in $(seq "${2:-50}"); do w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$w" ] && { echo "$w"; return 0; }; sleep 0.1; done; return 1; }
start_sim() { "$sim" --address "$1" --host "Openbox Host" >>"$work/sim-$1.log" 2>&1 & sim_pid=$!; pids+=($sim_pid); }

(cd "$work" && exec "$pitlark") >"$work/pitlark.log" 2>&1 & app=$!; pids+=($app)
main=$(find 'KRL Pitlark' 100) || fail "the window never came up"
xdotool windowactivate --sync "$main"
# The window's inside (menu bar included) on the screen.
X=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $NF}')
Y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $NF}')
# Control places inside the window, from the template at this display's font.
at() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.2; xdotool click 1; }

# The list by keyboard: with nothing selected, Down selects the first entry; Enter checks it.
start_sim 127.0.45.1
xdotool key --delay 150 Tab Down Return
for _ in $(seq 50); do grep -q answered "$work/sim-127.0.45.1.log" && break; sleep 0.1; done
grep -q answered "$work/sim-127.0.45.1.log" || fail "Down with nothing selected did not select the first entry"
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true

# The menu bar by keyboard: F10, Enter opens Settings, Enter chooses its item.
sleep 0.5
xdotool key --delay 200 F10 Return Return
settings=$(find Settings 30) || fail "F10 did not lead to the Settings menu"
xdotool key Escape
sleep 0.3
xdotool key --delay 150 alt
xdotool key --delay 150 Right Down Escape Escape
find 'About Pitlark' 3 >/dev/null && fail "Escape did not leave the menu"
find 'KRL Pitlark' 5 >/dev/null || fail "Escape in the menu bar ended the window"

# A run over two refused entries: Escape and Enter reach only the focused control.
xdotool key --delay 150 Tab space Return
sleep 0.5
xdotool key --delay 150 Escape Return
sleep 1
find 'KRL Pitlark' 5 >/dev/null || fail "Escape during a run took the window away"
find 'No Server Found' 3 >/dev/null && fail "the refused list was swept at once"
# A Cancel click while the Settings menu is open cancels the run at once.
at 34 8
sleep 0.5
import -window root "$artifacts/openbox-menu-open-in-run.png"
at 160 262
box=$(find 'CANCELED!' 10) || fail "the Cancel click was lost"
import -window root "$artifacts/openbox-canceled.png"
xdotool key Return
sleep 0.5

# A server that comes back a second into the run is found; its notice has no buttons of the
# window manager.
at 56 262
sleep 1
start_sim 127.0.45.2
notice=$(find 'Server Found!' 150) || fail "the server that came back was not found"
import -window root "$artifacts/openbox-server-found.png"
extents=$(xprop -id "$notice" _NET_FRAME_EXTENTS)
case $extents in *"= 0, 0, 0, 0"*) ;; *) fail "the notice has a window manager's frame: $extents" ;; esac
xdotool key Return
find 'Continue\?' 30 >/dev/null || fail "no Continue? prompt"
xdotool key alt+n
sleep 0.5
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true

# Closing during a run: the run ends without the CANCELED! box, then the program.
at 56 262
sleep 1
queries=$(cat "$work"/sim-*.log | wc -l)
xdotool key alt+F4
for _ in $(seq 30); do kill -0 "$app" 2>/dev/null || break; find 'CANCELED!' 1 >/dev/null && fail "closing showed the CANCELED! box"; done
kill -0 "$app" 2>/dev/null && fail "closing during a run did not end the program"
[ "$(cat "$work"/sim-*.log | wc -l)" -eq "$queries" ] || fail "a query was sent after the close"
wait "$app" || fail "the program ended with $?"
echo "keyboard, menus, runs and closing behaved under openbox; screenshots in $artifacts"
