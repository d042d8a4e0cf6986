#!/usr/bin/env bash
# The real program under openbox: a single check of a silent server ended by Cancel, then by
# closing the window, each timed from the press; and Help on a desktop whose opener has no program
# for the page (it ends with 3), where the page opens in the program's own viewer.
# Usage: check-under-openbox.sh <pitlark> <game-server-sim> <artifact dir>
set -euo pipefail
pitlark=$1 sim=$2 artifacts=$3
TOOLS="Xvfb openbox xdotool xprop xwininfo import md5sum"
. "$(dirname "$0")/virtual-display.sh"
fail() { echo "FAIL: $*"; import -window root "$artifacts/check-failure.png" 2>/dev/null || true; for f in "$work"/*.log; do echo "== $f"; cat "$f"; done; exit 1; }
mkdir -p "$artifacts"

printf 'entry0=%12s%-17.17s%36s%-20.20s\r\n' '' 127.0.47.1 '' '0=Silent' >"$work/address.ini"
"$sim" --address 127.0.47.1 --silent >>"$work/silent.log" 2>&1 & pids+=($!)
# An opener that finds no program for the page, as xdg-open on a desktop without a browser.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/opener.log"\nexit 3\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

count() { grep -c 'anyt' "$work/silent.log" 2>/dev/null || true; }
ms() { echo $(($(date +%s%N) / 1000000)); }
# find NAME [tenths]: the visible window of that title, waiting up to tenths of a second.
find() { for _ in $(seq "${2:-50}"); do w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$w" ] && { echo "$w"; return 0; }; sleep 0.1; done; return 1; }
# find_box [tenths]: a box with the program's name as its title, which is the main window's title too.
find_box() { for _ in $(seq "${1:-50}"); do w=$(xdotool search --onlyvisible --name '^KRL Pitlark$' 2>/dev/null | grep -vx "$main" | head -1) && [ -n "$w" ] && { echo "$w"; return 0; }; sleep 0.1; done; return 1; }
wait_count() { for _ in $(seq 50); do [ "$(count)" -ge "$1" ] && return 0; sleep 0.1; done; return 1; }
# The query waits 6 s for the silent server; the press must end it within 0.3 s. A sanitizer build
# spends more than that on its own checks at exit, so it gets a wider bound that still tells an
# answer from the wait.
bound=${PITLARK_PRESS_BOUND_MS:-300}
# Polls for up to 3 s; prints the milliseconds from t0 until the command succeeded, 99999 if never.
until_ms() { local t0=$1; shift; for _ in $(seq 300); do "$@" >/dev/null 2>&1 && { echo $(($(ms) - t0)); return 0; }; sleep 0.01; done; echo 99999; }

start_desktop
(cd "$work" && PATH="$work/bin:$PATH" exec "$pitlark") >"$work/pitlark.log" 2>&1 & app=$!; pids+=($app)
main=$(find 'KRL Pitlark' 100) || fail "the window never came up"
xdotool windowactivate --sync "$main"
X=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $NF}')
Y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $NF}')
H=$(xwininfo -id "$main" | awk '/Height:/ {print $NF}')
# The status line: the window's bottom rows, which show nothing else.
status_sum() { import -window "$main" -gravity South -crop 0x16+0+0 +repage rgb:- 2>/dev/null | md5sum; }
status_changed() { [ "$(status_sum)" != "$1" ]; }

# Ping Server on the silent server (the focus starts in the address field; Enter presses it).
sleep 0.5
xdotool key --clearmodifiers ctrl+a; xdotool type --delay 20 127.0.47.1; xdotool key Return
wait_count 1 || fail "Ping Server did not query the silent server"
xdotool mousemove $((X + 160)) $((Y + 262)); sleep 1
import -window root "$artifacts/check-waiting.png"
waiting=$(status_sum)
t0=$(ms); xdotool click 1
took=$(until_ms "$t0" status_changed "$waiting")
sleep 0.3
import -window root "$artifacts/check-canceled.png"
[ "$took" -le "$bound" ] || fail "the status line changed ${took} ms after Cancel"
find_box 3 >/dev/null && fail "Cancel of a single check showed a box"
echo "Cancel in a single check's reply wait: the status changed after ${took} ms"

# Help: the opener ends with 3, and the page shows in the program's own viewer without a box.
xdotool windowactivate --sync "$main"
xdotool key --delay 200 F10 Right Right Return Return
help=$(find 'KRL Pitlark help' 50) || fail "Help with a failing opener showed no page"
grep -q 'pitlark-help.html' "$work/opener.log" || fail "Help did not try the desktop's opener first"
find Help 3 >/dev/null && fail "Help with a failing opener showed a box"
sleep 0.3
import -window root "$artifacts/check-help-viewer.png"
xdotool windowactivate --sync "$help" key --clearmodifiers alt+F4
for _ in $(seq 30); do find 'KRL Pitlark help' 1 >/dev/null || break; done
echo "Help with an opener that ends with 3: the page in the program's viewer"

# Closing while a single check waits ends the check and the program, with no box.
xdotool windowactivate --sync "$main"
queried=$(count)
# The entry selected (a repaint puts the selection's address back into the field), then Ping Server.
xdotool mousemove $((X + 69)) $((Y + 71)); sleep 0.2; xdotool click 1
xdotool mousemove $((X + 56)) $((Y + 262)); sleep 0.2; xdotool click 1
wait_count $((queried + 1)) || fail "Ping Server did not query the silent server again"
sleep 1
t0=$(ms); xdotool key --clearmodifiers alt+F4
took=$(until_ms "$t0" bash -c "! kill -0 $app")
[ "$took" -le "$bound" ] || fail "the program ended ${took} ms after Alt+F4"
wait "$app" || fail "the program ended with $?"
echo "closing in a single check's reply wait: the program ended after ${took} ms; screenshots in $artifacts/check-*.png"
