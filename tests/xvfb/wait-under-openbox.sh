#!/usr/bin/env bash
# The real program under openbox, as a person meets it: addresses typed into the field (a host
# name, a port, text that is no address, a broadcast address) with the boxes read back through
# Ctrl+C; a browser row that selects its entry so that Ping Server afterwards checks it again; and
# Cancel and closing while a polling run waits for a silent server's reply, each timed.
# Usage: wait-under-openbox.sh <pitlark> <game-server-sim> <artifact dir>
set -euo pipefail
pitlark=$1 sim=$2 artifacts=$3
TOOLS="Xvfb openbox xdotool xprop import xclip"
. "$(dirname "$0")/virtual-display.sh"
# On standard error, so that a failure inside $(...) (box_text's) is seen too.
fail() { { echo "FAIL: $*"; import -window root "$artifacts/wait-failure.png" 2>/dev/null || true; for f in "$work"/*.log; do echo "== $f"; cat "$f"; done; } >&2; exit 1; }
mkdir -p "$artifacts"

line() { printf 'entry%d=%12s%-17.17s%36s%-20.20s\r\n' "$1" '' "$2" '' "$1=$3"; }
{ line 0 127.0.46.1 'Silent'; line 1 127.0.46.2 'Row Host'; } >"$work/address.ini"
serve() { local log=$1; shift; "$sim" "$@" >>"$work/$log.log" 2>&1 & pids+=($!); }
serve silent --address 127.0.46.1 --silent
serve row --address 127.0.46.2 --host "Row Host"
serve port --address 127.0.46.3 --port 7000 --host "Port Host"
serve local --address 127.0.0.1 --host "Local Host"
count() { grep -c 'anyt' "$work/$1.log" 2>/dev/null || true; }
ms() { echo $(($(date +%s%N) / 1000000)); }
# find NAME [tenths]: the visible window of that title, waiting up to tenths of a second.
find() { for _ in $(seq "${2:-50}"); do w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$w" ] && { echo "$w"; return 0; }; sleep 0.1; done; return 1; }
# find_box [tenths]: a box with the program's name as its title, which is the main window's title too.
find_box() { for _ in $(seq "${1:-50}"); do w=$(xdotool search --onlyvisible --name '^KRL Pitlark$' 2>/dev/null | grep -vx "$main" | head -1) && [ -n "$w" ] && { echo "$w"; return 0; }; sleep 0.1; done; return 1; }
# Polls every 10 ms for up to 3 s; prints the milliseconds it took.
# A reply wait of 5 s must end within 0.3 s of the press; a sanitizer build spends more than that on
# its own checks at exit, so it gets a wider bound that still tells an answer from the wait.
bound=${PITLARK_PRESS_BOUND_MS:-300}
until_ms() { local t0=$1; shift; for _ in $(seq 300); do "$@" >/dev/null 2>&1 && { echo $(($(ms) - t0)); return 0; }; sleep 0.01; done; echo 99999; }
wait_count() { for _ in $(seq 50); do [ "$(count "$1")" -ge "$2" ] && return 0; sleep 0.1; done; return 1; }

start_desktop
(cd "$work" && exec "$pitlark") >"$work/pitlark.log" 2>&1 & app=$!; pids+=($app)
main=$(find 'KRL Pitlark' 100) || fail "the window never came up"
xdotool windowactivate --sync "$main"
X=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $NF}')
Y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $NF}')
# Control places inside the window, from the template at this display's font.
at() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.2; xdotool click 1; }

# The focus starts in the address field. type_address TEXT: replaces its text and presses Enter.
type_address() { xdotool key --clearmodifiers ctrl+a; xdotool type --delay 20 "$1"; xdotool key Return; }
# box_text: Ctrl+C in the box that is up, the clipboard's text, then Enter closes the box.
box_text() {
  local box
  box=$(find_box 100) || fail "waited 10 s for a box for $1"
  xdotool windowactivate --sync "$box" key --clearmodifiers ctrl+c
  sleep 0.3
  xclip -o -selection clipboard
  xdotool key Return
  sleep 0.3
}
expect_box() {
  type_address "$1"
  local text; text=$(box_text "$1")
  case $text in *"$2"*) ;; *) fail "the box for \"$1\" said: $text" ;; esac
}

before=$(($(count silent) + $(count row) + $(count port) + $(count local)))
expect_box 999.1.1.1 "Not a server address: 999.1.1.1"
expect_box 255.255.255.255 "Not a server address: 255.255.255.255"
expect_box '[::1]' 'Not a server address: [::1]'
# The loopback network's broadcast address is a dotted address; the socket layer refuses it.
expect_box 127.255.255.255 "SendDatagram error #10013
Permission denied"
import -window root "$artifacts/wait-after-address-boxes.png"
after=$(($(count silent) + $(count row) + $(count port) + $(count local)))
[ "$after" -eq "$before" ] || fail "a text that is no server address reached a server"

type_address localhost
wait_count local 1 || fail "localhost was not queried at 127.0.0.1"
type_address 127.0.46.3:7000
wait_count port 1 || fail "127.0.46.3:7000 was not queried on port 7000"
find_box 5 >/dev/null && fail "a box came up for a good address: $(box_text good)"

# A browser row selects its entry in the main window and checks it; Ping Server checks it again.
xdotool key --clearmodifiers ctrl+b
browser=$(find 'KRL Server Browser' 50) || fail "Ctrl+B opened no browser"
wait_count row 1 || fail "the browser's refresh did not ask the row's server"
sleep 7  # the silent server's timeout passes: the refresh is over
rows=$(count row)
xdotool windowactivate --sync "$browser"
xdotool key --delay 150 Home Down Return
wait_count row $((rows + 1)) || fail "Enter on the row ran no check in the main window"
sleep 0.5
import -window root "$artifacts/wait-row-checked.png"
xdotool windowactivate --sync "$main"
at 56 262
wait_count row $((rows + 2)) || fail "Ping Server after the row did not check the row's address"
find_box 5 >/dev/null && fail "Ping Server after the row said: $(box_text ping)"

# Cancel while the run waits for the silent server's reply.
silent=$(count silent)
xdotool key --delay 150 shift+Tab space Return
wait_count silent $((silent + 1)) || fail "the run did not query the silent server"
sleep 1
xdotool mousemove $((X + 160)) $((Y + 262)); sleep 0.3
t0=$(ms); xdotool click 1
took=$(until_ms "$t0" find 'CANCELED!' 1)
import -window root "$artifacts/wait-canceled.png"
[ "$took" -le "$bound" ] || fail "CANCELED! came ${took} ms after the press"
[ "$(count row)" -eq $((rows + 2)) ] || fail "the run went on to the next entry after Cancel"
echo "Cancel in a reply wait: CANCELED! after ${took} ms"
xdotool key Return
sleep 0.5

# Closing while the run waits ends the run and the program, with no box.
at 56 262
sleep 1
t0=$(ms); xdotool key --clearmodifiers alt+F4
took=$(until_ms "$t0" bash -c "! kill -0 $app")
[ "$took" -le "$bound" ] || fail "the program ended ${took} ms after Alt+F4"
wait "$app" || fail "the program ended with $?"
grep -q CANCELED "$work/pitlark.log" && fail "closing showed a box"
echo "closing in a reply wait: the program ended after ${took} ms; screenshots in $artifacts/wait-*.png"
