#!/usr/bin/env bash
# The real program under a window manager, on a session bus of its own with the desktop's
# accessibility bus, read and driven as a screen reader's user would (accessibility-tree.py).
# Usage: accessibility-under-openbox.sh <pitlark> <game-server-sim> <artifact dir>
set -euo pipefail
. "$(dirname "$0")/private-bus.sh"
pitlark=$1 sim=$2 artifacts=$3
python=/usr/bin/python3
TOOLS="Xvfb openbox xdotool xprop import dbus-send $python"
. "$(dirname "$0")/virtual-display.sh"
fail() { echo "FAIL: $*"; import -window root "$artifacts/accessibility-failure.png" 2>/dev/null || true; cat "$work"/*.log; exit 1; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
mkdir -p "$artifacts"

server=127.0.48.1
printf 'entry0=%12s%-17.17s%36s%-20.20s\r\n' '' "$server" '' "0=Spoken" >"$work/address.ini"
# The desktop's opener, standing in: it notes what Help hands it.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

start_desktop
# The accessibility bus is up before the program starts, as on a desktop.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
  fail "the session bus started no accessibility bus"
"$sim" --address "$server" --host "Accessible Host" >"$work/sim.log" 2>&1 & pids+=($!)
(cd "$work" && PATH="$work/bin:$PATH" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$pitlark") >"$work/pitlark.log" 2>&1 &
app=$!; pids+=($app)
main=$(wait_for_window '^KRL Pitlark$')
[ -n "$main" ] || fail "the window never came up"
timeout 30 xdotool windowactivate --sync "$main" || fail "the window was not activated within 30 s"
# The window manager gets the icon at every size from 16 to 256 pixels.
icons=$(xprop -len 100000000 -id "$main" _NET_WM_ICON)
for size in 16 24 32 48 64 128 256; do
  grep -q "Icon ($size x $size)" <<<"$icons" || fail "the window's icon has no $size x $size image"
done

# Each of its waits is bounded; timeout bounds a bus call that never returns too.
PITLARK_A11Y_SERVER=$server timeout 150 "$python" "$(dirname "$0")/accessibility-tree.py" "$artifacts/accessibility-tree.txt" \
  "$work/opened" || fail "the accessibility check failed"
import -window root "$artifacts/accessibility-browser.png"
grep -q 'pitlark-help.html' "$work/opened" || fail "F1 opened $(cat "$work/opened"), not the help page"
echo "the window and the browser read as a screen reader hears them; tree in $artifacts/accessibility-tree.txt"
