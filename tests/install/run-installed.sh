#!/usr/bin/env bash
# The installed pitlark under Xvfb with openbox, from an empty working directory, the list in the
# user's configuration folder and a stand-in opener first on PATH: its libraries must be mapped
# from the install tree, no "Library Error" box may come up, a check of the listed server must
# answer, and Help must hand the installed help page to the opener. Runs in a network namespace.
# Usage: run-installed.sh <usr> <private libdir under usr> <game-server-sim> <artifact dir>
set -euo pipefail
usr=$1 libdir=$2 sim=$3 artifacts=$4
TOOLS="Xvfb openbox xdotool xprop import"
# shellcheck source=../xvfb/virtual-display.sh
. "$(dirname "$0")/../xvfb/virtual-display.sh"
fail() { echo "install check: $*" >&2; cat "$work/pitlark.log" >&2 || true; exit 1; }

mkdir -p "$work/config/pitlark" "$work/empty" "$work/bin"
printf 'entry0=%12s%-17.17s%36s%-20.20s\r\n' '' 127.0.48.1 '' '0=Installed check' >"$work/config/pitlark/address.ini"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
"$sim" --address 127.0.48.1 --host "Installed Host" --track Imola >"$work/sim.log" 2>&1 & pids+=($!)

start_desktop

(cd "$work/empty" && env -u LD_LIBRARY_PATH XDG_CONFIG_HOME="$work/config" PATH="$work/bin:$PATH" \
  "$usr/bin/pitlark") >"$work/pitlark.log" 2>&1 & app=$!; pids+=($app)
window=$(wait_for_window '^KRL Pitlark$')
[ -n "$window" ] || fail "the installed program's window never came up"
if xdotool search --name '^(Library Error|ERROR!)$' >/dev/null 2>&1; then fail "a start-up box came up"; fi

real_libs=$(readlink -f "$usr/$libdir")
for lib in libpitlark-winsock.so libpitlark-icmp.so; do
  mapped=$(awk -v l="/$lib" '$6 ~ l"$" {print $6; exit}' "/proc/$app/maps")
  [ "$(readlink -f "$mapped")" = "$real_libs/$lib" ] || fail "$lib is mapped from '${mapped:-nowhere}', not from $real_libs"
done

# The list's only entry, checked by keyboard; then Help from the menu bar.
xdotool windowfocus --sync "$window"
xdotool key --delay 100 Tab space Return
for _ in $(seq 100); do grep -q answered "$work/sim.log" && break; sleep 0.1; done
grep -q answered "$work/sim.log" || fail "the listed server saw no query"
sleep 0.5
mkdir -p "$artifacts"
import -window "$window" "$artifacts/installed-window.png"
# The Help menu by keyboard, its first item: the menu bar's place of it moves as menus are added.
xdotool windowfocus --sync "$window" key --delay 150 F10 Right Right Down Return
for _ in $(seq 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ -s "$work/opened" ] || fail "Help started no opener"
[ "$(readlink -f "$(cat "$work/opened")")" = "$(readlink -f "$usr/share/pitlark/pitlark-help.html")" ] ||
  fail "Help opened $(cat "$work/opened"), not the installed page"

xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Escape did not end the installed program"
if grep -q 'XDG_RUNTIME_DIR' "$work/pitlark.log"; then fail "the start warned about XDG_RUNTIME_DIR"; fi
echo "install check: the installed program ran from an empty folder with its own libraries, list and help page"
