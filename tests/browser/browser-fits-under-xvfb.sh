#!/usr/bin/env bash
# The server browser in the real program on a screen of the given size, with a window manager:
# where it opens (inside the screen, at most 90% wide, beside the main window where there is
# room), minimise, maximise, resize and the icon, its keys (Tab, mnemonics, Delete, the row menu,
# Escape in the filter) and the size it remembers. Screenshots land in the artifact folder.
# Usage: browser-fits-under-xvfb.sh <pitlark> <game-server-sim> <artifact dir> <width>x<height> beside|over [points]
# The fifth word says where it goes with the main window at the screen's left edge: beside it, or
# over it on a screen too narrow for both. With a point size the desktop's font (qt6ct's) is that
# large, and the short columns are checked whole from the accessibility bus.
set -euo pipefail
pitlark=$1 sim=$2 artifacts=$3 at_edge=$5 points=${6:-}
export SCREEN_SIZE=$4
TOOLS="Xvfb openbox xdotool xprop xwininfo import"
if [ -n "$points" ]; then
  # shellcheck source=../xvfb/private-bus.sh
  . "$(dirname "$0")/../xvfb/private-bus.sh"
  TOOLS="$TOOLS convert fc-match dbus-send /usr/bin/python3"
fi
# shellcheck source=../xvfb/virtual-display.sh
. "$(dirname "$0")/../xvfb/virtual-display.sh"
shots=$artifacts/xvfb-browser-$SCREEN_SIZE${points:+-${points}pt}
if [ -n "$points" ]; then
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
  ls /usr/lib/*/qt6/plugins/platformthemes/libqt6ct.so >/dev/null 2>&1 || { echo "SKIP: qt6ct is not installed"; exit 77; }
  font_file=$(fc-match -f '%{file}' 'DejaVu Sans')
  mkdir -p "$XDG_CONFIG_HOME/qt6ct"
  cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<CONF
[Appearance]
style=Fusion
[Fonts]
general="DejaVu Sans,$points,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="DejaVu Sans Mono,$points,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
  export QT_QPA_PLATFORMTHEME=qt6ct QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  unset QT_FONT_DPI QT_SCALE_FACTOR
fi
fail() { echo "FAIL ($SCREEN_SIZE): $1"; mkdir -p "$artifacts"; import -window root "$shots-failed.png" 2>/dev/null || true; for f in "$work"/*.log; do echo "== $f"; cat "$f"; done; exit 1; }
# Waits up to 10 s for a command (run anew each time) to succeed.
wait_for() { for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
visible() { xdotool search --onlyvisible --name "$1"; }
queries() { grep -c '"anyt" -> answered' "$work/alpha.log" || true; }
asked_more_than() { [ "$(queries)" -gt "$1" ]; }
active() { [ "$(xdotool getactivewindow)" = "$1" ]; }
# Every wait is bounded: the window manager may not answer a request the way --sync waits for.
activate() { xdotool windowactivate "$1"; wait_for active "$1" || fail "window $1 did not become active"; }
screen_w=${SCREEN_SIZE%x*} screen_h=${SCREEN_SIZE#*x}

# frame ID: the window's frame on the screen, "x y width height", from its inside and the frame extents.
frame() {
  local x y w h l r t b
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $NF}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $NF}')
  w=$(xwininfo -id "$1" | awk '/^  Width/ {print $NF}')
  h=$(xwininfo -id "$1" | awk '/^  Height/ {print $NF}')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# fits FRAME: inside the screen and at most 90% of its width.
fits() {
  read -r x y w h <<<"$1"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ] &&
    [ $((w * 10)) -le $((screen_w * 9)) ]
}
# apart A B: the two frames do not overlap.
apart() {
  read -r ax ay aw ah <<<"$1"; read -r bx by bw bh <<<"$2"
  [ $((ax + aw)) -le "$bx" ] || [ $((bx + bw)) -le "$ax" ] || [ $((ay + ah)) -le "$by" ] || [ $((by + bh)) -le "$ay" ]
}
open_browser() {
  activate "$main"
  xdotool key --clearmodifiers ctrl+b
  wait_for visible '^KRL Server Browser$' || fail "Ctrl+B opened no browser"
  browser=$(visible '^KRL Server Browser$' | head -1)
  wait_for active "$browser" || fail "the browser did not take the focus"
  sleep 0.5 # the window manager has put its frame round it
}
closed() { ! xdotool search --onlyvisible --name '^KRL Server Browser$' >/dev/null 2>&1; }

line() { printf 'entry%d=%12s%-17.17s%36s%-20.20s\r\n' "$1" '' "$2" '' "$1=$3"; }
{ line 0 127.0.45.1 'Xvfb Alpha'; line 1 127.0.45.2 'Quiet one'; line 2 127.0.45.3 'Nobody home'; } >"$work/address.ini"
"$sim" --address 127.0.45.1 --host "Xvfb Alpha, a host whose name goes on far longer than any column" \
  --track "Spa-Francorchamps" --players 4/12 >"$work/alpha.log" 2>&1 & pids+=($!)
"$sim" --address 127.0.45.2 --silent >"$work/quiet.log" 2>&1 & pids+=($!)
mkdir -p "$artifacts"

start_desktop
(cd "$work" && exec "$pitlark") >"$work/pitlark.log" 2>&1 & app=$!; pids+=($app)
wait_for visible '^KRL Pitlark$' || fail "the main window never came up"
main=$(visible '^KRL Pitlark$' | head -1)

# Where the window manager put the main window (the middle): no room beside it, so over it.
open_browser
placed=$(frame "$browser")
fits "$placed" || fail "the browser ($placed) is not inside the screen or wider than 90%"
wait_for asked_more_than 0 || fail "the browser's refresh asked nobody"
sleep 7 # the silent server's timeout passes: the columns are fitted to the answers
import -window root "$shots-over.png"
if [ -n "$points" ]; then
  # Each of its waits is bounded; this bounds a bus call that never returns too.
  out=$(timeout 150 /usr/bin/python3 "$(dirname "$0")/short-columns-whole.py" "$font_file" "$points") || fail "$out"
  echo "$out"
fi
xprop -id "$browser" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE || fail "no minimise"
xprop -id "$browser" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MAXIMIZE_HORZ || fail "no maximise"
xprop -id "$browser" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_RESIZE || fail "not resizable"
# Read whole first: the icon comes at many sizes, and grep -q leaving early would cut xprop short.
icons=$(xprop -id "$browser" _NET_WM_ICON)
grep -q 'Icon (32 x 32)' <<<"$icons" || fail "the browser has no icon of the program's"

# Tab from the table reaches Refresh; Space presses it.
before=$(queries)
xdotool key --delay 150 Tab space
wait_for asked_more_than "$before" || fail "Tab, Space from the table did not refresh"
# Escape in a filter with text clears it and leaves the window open; a second Escape closes it.
xdotool key --delay 100 alt+f z z z Escape
sleep 0.5
closed && fail "Escape in a non-empty filter closed the browser"
xdotool key Escape
wait_for closed || fail "Escape with an empty filter did not close the browser"

# With the main window at the left edge.
xdotool windowmove "$main" 0 0
sleep 0.5
open_browser
placed=$(frame "$browser") home=$(frame "$main")
fits "$placed" || fail "the browser ($placed) is not inside the screen or wider than 90%"
if [ "$at_edge" = beside ]; then
  apart "$placed" "$home" || fail "the browser ($placed) covers the main window ($home) although there is room beside it"
else
  apart "$placed" "$home" && fail "the browser ($placed) went beside the main window ($home) on a screen too narrow for both"
fi
sleep 7
import -window root "$shots-$at_edge.png"

# The row menu from the keyboard, then "Check in main window" by its letter.
before=$(queries)
xdotool key --delay 200 Home shift+F10 m
wait_for asked_more_than "$before" || fail "the row menu's Check in main window ran no check"
wait_for active "$main" || fail "the check did not bring the main window forward"

# Alt+D opens Add...; the new entry goes into the list.
activate "$browser"
xdotool key alt+d
wait_for visible '^Add Server$' || fail "Alt+D opened no Add Server dialog"
xdotool type --delay 30 127.0.45.9
xdotool key Tab
xdotool type --delay 30 "Added by keys"
xdotool key Return
wait_for grep -q 127.0.45.9 "$work/address.ini" || fail "Add... wrote nothing"
sleep 0.5

# Delete on the third row asks first (No is the default: Alt+Y answers Yes), then removes it.
activate "$browser"
xdotool key --delay 150 Home Down Down Delete
wait_for visible '^Remove$' || fail "Delete asked nothing"
xdotool key alt+y
wait_for bash -c "! grep -q 127.0.45.3 '$work/address.ini'" || fail "Delete removed nothing"
grep -q 127.0.45.1 "$work/address.ini" || fail "Delete removed another entry"

# Minimised, Ctrl+B brings it back; resized, it opens at that size the next time.
xdotool windowminimize "$browser"
wait_for bash -c "xprop -id $browser _NET_WM_STATE | grep -q HIDDEN" || fail "the browser did not minimise"
open_browser
xdotool windowsize "$browser" 700 400
wait_for bash -c "xwininfo -id $browser | grep -q 'Width: 700'" || fail "the browser could not be resized"
sleep 0.3
xdotool key Escape
wait_for closed || fail "Escape did not close the browser"
grep -q 'size=@Size(700 400)' "$XDG_CONFIG_HOME/pitlark/browser.ini" || fail "the size was not kept: $(cat "$XDG_CONFIG_HOME/pitlark/browser.ini" 2>&1)"
open_browser
size=$(xwininfo -id "$browser" | awk '/^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print w "x" h}')
[ "$size" = 700x400 ] || fail "the browser opened at $size, not the 700x400 it was left at"
import -window root "$shots-remembered.png"

activate "$main"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Escape did not end the program with the browser open"
wait "$app" || fail "the program ended with an error"
echo "the browser fits a $SCREEN_SIZE screen${points:+ at $points pt} and answers its keys; screenshots in $shots-*.png"
