#!/usr/bin/env bash
# A polling run that finds a server while the window is in the background, on a virtual display
# with a window manager and a private session bus: the window must demand attention through the
# window manager, and a "KRL server found" notification must go out on the bus, before the
# notice opens. Usage: alert-under-xvfb.sh <pitlark> <game-server-sim> <artifact dir>
set -euo pipefail
pitlark=$1 sim=$2 artifacts=$3
TOOLS="Xvfb xdotool xprop xmessage openbox dbus-daemon dbus-monitor import"
# shellcheck source=virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
fail() { echo "$*" >&2; cat "$work/pitlark.log" >&2; mkdir -p "$artifacts"; import -window root "$artifacts/xvfb-alert-failed.png" || true; exit 1; }

printf 'entry0=%12s%-17.17s%36s%-20.20s\r\n' '' 127.0.49.1 '' '0=Alert check' >"$work/address.ini"
"$sim" --address 127.0.49.1 --host "Alert Host" --track Spa --delay 2000 >"$work/sim.log" 2>&1 & pids+=($!)

# A bus of the test's own that starts no services: only the notification call itself is watched.
cat >"$work/bus.conf" <<CONF
<busconfig><type>session</type><listen>unix:dir=$work</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus.address" 2>"$work/bus.log" & pids+=($!)
for _ in $(seq 50); do [ -s "$work/bus.address" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.address")
dbus-monitor "interface='org.freedesktop.Notifications',member='Notify'" >"$work/notify.log" 2>&1 & pids+=($!)

start_desktop

(cd "$work" && exec "$pitlark") >"$work/pitlark.log" 2>&1 & app=$!; pids+=($app)
window=$(wait_for_window '^KRL Pitlark$')
[ -n "$window" ] || fail "the window never came up"
xmessage -name elsewhere -geometry +500+400 "another program" & pids+=($!)
other=
for _ in $(seq 50); do other=$(xdotool search --onlyvisible --classname '^elsewhere$' 2>/dev/null | head -1) && [ -n "$other" ] && break; sleep 0.1; done
[ -n "$other" ] || fail "the other window never came up"

# Tick Poll Continuously and press Ping Server with the mouse, then switch to the other program
# while the server takes its two seconds to answer.
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" 17 188 click 1
sleep 0.2
xdotool mousemove --window "$window" 54 264 click 1
sleep 0.3
xdotool windowactivate --sync "$other"
# The notice that follows may take the focus and end the demand at once, so watch every change.
xprop -spy -id "$window" _NET_WM_STATE >"$work/state.log" 2>&1 & pids+=($!)
for _ in $(seq 80); do grep -q answered "$work/sim.log" && break; sleep 0.1; done
grep -q answered "$work/sim.log" || fail "the server saw no query"
for _ in $(seq 30); do grep -q 'KRL server found' "$work/notify.log" && break; sleep 0.1; done
sleep 0.3
mkdir -p "$artifacts"
import -window root "$artifacts/xvfb-alert.png"
xprop -id "$window" WM_HINTS >"$artifacts/hints.log" 2>&1 || true
grep -q _NET_WM_STATE_DEMANDS_ATTENTION "$work/state.log" ||
  fail "the window did not demand attention: $(cat "$work/state.log"); $(cat "$work/notify.log")"
grep -q '"KRL server found"' "$work/notify.log" || fail "no notification went out: $(cat "$work/notify.log")"
grep -q '"Alert Host at 127.0.49.1"' "$work/notify.log" || fail "the notification lacks the address: $(cat "$work/notify.log")"
xprop -id "$window" WM_HINTS | grep -q 'urgency hint bit is set' || fail "no urgency hint: $(xprop -id "$window" WM_HINTS)"
notice=$(wait_for_window '^Server Found!$')
[ -n "$notice" ] || fail "the notice did not come up after the alert"

# Back at the window (the notice and the question answered), the urgency is taken back.
xdotool windowactivate --sync "$notice" key Return
question=$(wait_for_window '^Continue\?$')
[ -n "$question" ] || fail "the question did not follow the notice"
xdotool windowactivate --sync "$question" key Return
sleep 0.5
xdotool windowactivate --sync "$window"
for _ in $(seq 30); do xprop -id "$window" WM_HINTS | grep -q 'urgency hint bit is set' || break; sleep 0.1; done
if xprop -id "$window" WM_HINTS | grep -q 'urgency hint bit is set'; then fail "the urgency hint stayed after the window was activated"; fi
echo "the window asked for attention, notified the bus and took the urgency back once active; screenshot in $artifacts/xvfb-alert.png"
