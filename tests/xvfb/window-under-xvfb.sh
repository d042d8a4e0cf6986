#!/usr/bin/env bash
# The real program in a real X window on a virtual display, driven by the keyboard as a person
# would: select the first entry, press Enter (Ping Server), see the status line, quit with Escape.
# Usage: window-under-xvfb.sh <pitlark> <game-server-sim> <artifact dir>
set -euo pipefail
pitlark=$1 sim=$2 artifacts=$3
TOOLS="Xvfb xdotool import"
. "$(dirname "$0")/virtual-display.sh"

printf 'entry0=%12s%-17.17s%36s%-20.20s\r\n' '' 127.0.44.1 '' '0=Under Xvfb' >"$work/address.ini"
"$sim" --address 127.0.44.1 --host "Xvfb Host" --track Monza >"$work/sim.log" 2>&1 & pids+=($!)

start_display

(cd "$work" && exec "$pitlark") >"$work/pitlark.log" 2>&1 & app=$!; pids+=($app)
window=
for _ in $(seq 100); do window=$(xdotool search --onlyvisible --name '^KRL Pitlark$' 2>/dev/null | head -1) && [ -n "$window" ] && break; sleep 0.1; done
[ -n "$window" ] || { echo "the window never came up"; cat "$work/pitlark.log"; exit 1; }

xdotool windowfocus --sync "$window"
xdotool key --delay 100 Tab space Return
for _ in $(seq 100); do grep -q answered "$work/sim.log" && break; sleep 0.1; done
sleep 0.5
mkdir -p "$artifacts"
import -window root "$artifacts/xvfb-window.png"
grep -q 'query 1 .*"anyt" -> answered' "$work/sim.log" || { echo "the server saw no query"; cat "$work/sim.log"; exit 1; }

xdotool key Escape
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "Escape did not end the program"; exit 1; fi
wait "$app"
echo "the window answered the keyboard; screenshot in $artifacts/xvfb-window.png"
