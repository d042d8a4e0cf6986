#!/usr/bin/env bash
# The server browser in the real program, on a virtual display with a window manager, driven by
# the keyboard: Ctrl+B opens it over three stand-in servers, Enter on a row checks that server in
# the main window, a second Ctrl+B brings the browser forward, Escape closes it, and closing the
# main window ends the program. Screenshots land in the artifact folder.
# Usage: browser-under-xvfb.sh <pitlark> <game-server-sim> <artifact dir>
set -euo pipefail
pitlark=$1 sim=$2 artifacts=$3
TOOLS="Xvfb openbox xdotool xprop import"
# shellcheck source=../xvfb/virtual-display.sh
. "$(dirname "$0")/../xvfb/virtual-display.sh"
fail() { echo "$1"; mkdir -p "$artifacts"; import -window root "$artifacts/xvfb-browser-failed.png" 2>/dev/null || true; { xdotool search --name . getwindowname %@ 2>/dev/null | sort -u; } || true; for f in "$work"/*.log; do echo "== $f"; cat "$f"; done; exit 1; }
# Waits up to 10 s for a command to succeed.
wait_for() { for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
visible() { xdotool search --onlyvisible --name "$1"; }
queries() { grep -c '"anyt" -> answered' "$work/alpha.log" || true; }

line() { printf 'entry%d=%12s%-17.17s%36s%-20.20s\r\n' "$1" '' "$2" '' "$1=$3"; }
{ line 0 127.0.45.1 'Xvfb Alpha'; line 1 127.0.45.2 'Quiet one'; line 2 127.0.45.3 'Nobody home'; } >"$work/address.ini"
"$sim" --address 127.0.45.1 --host "Xvfb Alpha" --track Spa --players 4/12 >"$work/alpha.log" 2>&1 & pids+=($!)
"$sim" --address 127.0.45.2 --silent >"$work/quiet.log" 2>&1 & pids+=($!)

start_desktop

(cd "$work" && exec "$pitlark") >"$work/pitlark.log" 2>&1 & app=$!; pids+=($app)
wait_for visible '^KRL Pitlark$' || fail "the main window never came up"
main=$(visible '^KRL Pitlark$' | head -1)
xdotool windowactivate --sync "$main"

xdotool key --clearmodifiers ctrl+b
wait_for visible '^KRL Server Browser$' || fail "Ctrl+B opened no browser"
browser=$(visible '^KRL Server Browser$' | head -1)
wait_for test "$(queries)" -ge 1 || fail "the browser's refresh asked nobody"
sleep 7  # the silent server's timeout (6 s) passes: the refresh is over
mkdir -p "$artifacts"
import -window root "$artifacts/xvfb-browser.png"

# Enter on the first row: the main window checks that server.
xdotool windowactivate --sync "$browser"
xdotool key --delay 150 Home Return
wait_for test "$(queries)" -ge 2 || fail "Enter on a row ran no check in the main window"
sleep 0.5
[ "$(xdotool getactivewindow)" = "$main" ] || fail "the main window did not come to the front"
import -window root "$artifacts/xvfb-browser-row-checked.png"

# A second Ctrl+B brings the open browser forward; Escape closes it.
xdotool key --clearmodifiers ctrl+b
wait_for test "$(xdotool getactivewindow)" = "$browser" || fail "a second Ctrl+B did not bring the browser forward"
[ "$(visible '^KRL Server Browser$' | wc -l)" -eq 1 ] || fail "a second browser window opened"
xdotool key Escape
wait_for bash -c "! xdotool search --onlyvisible --name '^KRL Server Browser$'" || fail "Escape did not close the browser"

# Opened again, it goes with the main window.
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers ctrl+b
wait_for visible '^KRL Server Browser$' || fail "the browser did not open again"
xdotool windowactivate --sync "$main"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Escape did not end the program with the browser open"
wait "$app" || fail "the program ended with an error"
echo "the browser answered the keyboard; screenshots in $artifacts/xvfb-browser*.png"
