#!/usr/bin/env bash
# Find on LAN in the real program, on a virtual display with a window manager, in the network
# namespace run-isolated.sh gives: a veth pair with 10.77.0.1/24 and no route out, a stand-in
# server listening on every address of it. Ctrl+L in the browser shows it as a LAN row; Add... on
# that row opens the dialog filled with its address and HOST, and OK writes the entry.
# Usage: lan-under-xvfb.sh <pitlark> <game-server-sim> <artifact dir>
set -euo pipefail
pitlark=$1 sim=$2 artifacts=$3
TOOLS="Xvfb openbox xdotool xprop import ip"
# shellcheck source=../xvfb/virtual-display.sh
. "$(dirname "$0")/../xvfb/virtual-display.sh"
fail() { echo "$1"; mkdir -p "$artifacts"; import -window root "$artifacts/xvfb-lan-failed.png" 2>/dev/null || true; for f in "$work"/*.log "$work/address.ini"; do echo "== $f"; cat "$f"; done; exit 1; }
wait_for() { for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
visible() { xdotool search --onlyvisible --name "$1"; }

[ "${PITLARK_ISOLATED:-}" = 1 ] || { echo "SKIP: needs a network namespace of its own (run-isolated.sh)"; exit 77; }
ip link add lan0 type veth peer name lan1 2>/dev/null || { echo "SKIP: no virtual links here"; exit 77; }
ip addr add 10.77.0.1/24 brd + dev lan0
ip link set lan0 up
ip link set lan1 up
printf 'entry0=%12s%-17.17s%36s%-20.20s\r\n' '' 127.0.46.1 '' '0=Nobody home' >"$work/address.ini"
"$sim" --bind-any --host "LAN Party Server" --track Spa --players 7/16 >"$work/lan.log" 2>&1 & pids+=($!)
wait_for grep -q "listening on every address" "$work/lan.log" || fail "the stand-in server did not start"

start_desktop
(cd "$work" && exec "$pitlark") >"$work/pitlark.log" 2>&1 & pids+=($!)
wait_for visible '^KRL Pitlark$' || fail "the main window never came up"
xdotool windowactivate --sync "$(visible '^KRL Pitlark$' | head -1)"
xdotool key --clearmodifiers ctrl+b
wait_for visible '^KRL Server Browser$' || fail "Ctrl+B opened no browser"
browser=$(visible '^KRL Server Browser$' | head -1)
xdotool windowactivate --sync "$browser"
xdotool key --clearmodifiers ctrl+l
wait_for grep -q 'from 10.77.0.1:.* -> answered' "$work/lan.log" || fail "Ctrl+L broadcast no query"
sleep 6.5 # the search listens for the Settings timeout (6 s)
mkdir -p "$artifacts"
import -window root "$artifacts/xvfb-lan-found.png"

# A click on the LAN row (the table's second), then on Add..., the first button under the table.
asked=
xdotool windowactivate --sync "$browser"
eval "$(xdotool getwindowgeometry --shell "$browser")"
xdotool mousemove --window "$browser" 300 87 click 1
xdotool mousemove --window "$browser" 40 $((HEIGHT - 40)) click 1
wait_for visible '^Add Server$' && asked=yes
[ -n "$asked" ] || fail "Add... opened no dialog"
import -window root "$artifacts/xvfb-lan-add.png"
xdotool key Return
wait_for grep -q '10.77.0.1 .*1=LAN Party Server' "$work/address.ini" || fail "OK wrote no entry for the LAN row"
echo "found on the LAN, added as entry 1"
