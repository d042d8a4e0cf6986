#!/usr/bin/env bash
# The window at the desktop's font under a window manager: once at the default font, once with a
# 14 pt font set in qt6ct, the desktop's Qt settings. At 14 pt the window is at least 1.3 times as
# wide, and at both sizes every control of the window, Settings and About lies whole inside its
# window and over no other (layout-check.py, from the accessibility bus).
# Usage: font-under-openbox.sh <pitlark> <artifact dir>
set -euo pipefail
. "$(dirname "$0")/private-bus.sh"
pitlark=$1 artifacts=$2
python=/usr/bin/python3
TOOLS="Xvfb openbox xdotool xprop import dbus-send $python"
. "$(dirname "$0")/virtual-display.sh"
fail() { echo "FAIL: $*"; import -window root "$artifacts/font-failure.png" 2>/dev/null || true; cat "$work"/*.log; exit 1; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
ls /usr/lib/*/qt6/plugins/platformthemes/libqt6ct.so >/dev/null 2>&1 || { echo "SKIP: qt6ct is not installed"; exit 77; }
mkdir -p "$artifacts"
: >"$work/address.ini"

start_desktop
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
  fail "the session bus started no accessibility bus"

# run_at NAME [theme]: the window with that platform theme (none: Qt's own), checked and closed;
# sets width.
run_at() {
  (cd "$work" && unset QT_QPA_PLATFORMTHEME QT_FONT_DPI QT_SCALE_FACTOR
    [ -z "${2:-}" ] || export QT_QPA_PLATFORMTHEME=$2
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$pitlark") >"$work/pitlark-$1.log" 2>&1 &
  local app=$!; pids+=($app)
  local main; main=$(wait_for_window '^KRL Pitlark$')
  [ -n "$main" ] || fail "the window never came up at $1"
  timeout 30 xdotool windowactivate --sync "$main" || fail "the window was not activated within 30 s"
  echo "== at the $1 font: the window is up"
  # Each of its waits is bounded; this bounds a bus call that never returns too.
  local out; out=$(timeout 150 "$python" "$(dirname "$0")/layout-check.py" "$artifacts/font-$1-tree.txt") || fail "$out"
  width=${out##*width=}
  import -window root "$artifacts/font-$1.png"
  xdotool key alt+F4
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "the window at $1 did not close"
  wait "$app" || true
}

run_at default
base=$width
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<CONF
[Appearance]
style=Fusion
[Fonts]
general="DejaVu Sans,14,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="DejaVu Sans Mono,14,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
run_at 14pt qt6ct
large=$width
ratio=$(awk -v a="$large" -v b="$base" 'BEGIN { printf "%.2f", a / b }')
echo "the window is $base px wide at the default font and $large px at 14 pt: $ratio times"
awk -v r="$ratio" 'BEGIN { exit !(r >= 1.3) }' || fail "at 14 pt the window is only $ratio times as wide"
echo "nothing clipped at either font; screenshots in $artifacts"
