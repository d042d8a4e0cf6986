#!/usr/bin/env bash
# Installs what is missing, builds, starts stand-in game servers on loopback, writes a demo
# address.ini into demo/ and opens the window there. The servers stop when the window closes.
# The demo runs in a network namespace of its own, so that nothing it sends (the echo's reverse
# name lookups included) leaves this machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --inside ]; then
  inside=1
else
  inside=0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "pitlark: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); it needs an X display or a Wayland compositor. Try it on a virtual one: xvfb-run -a $0" >&2
  exit 1
fi

# Ninja's progress, one line that keeps being rewritten on a terminal, every 25th step otherwise.
progress() {
  if [ -t 1 ]; then
    awk '/^\[[0-9]+\/[0-9]+\]/ { printf "\r  %-90.90s", $0; fflush() } END { print "" }'
  else
    awk '/^\[[0-9]+\/[0-9]+\]/ && (++n % 25 == 1) { print "  " $0; fflush() }'
  fi
}

if [ $inside -eq 0 ]; then
  echo "Checking the packages the demo needs (scripts/install-deps.sh) ..."
  "$root/scripts/install-deps.sh"
  echo "Building pitlark, pitlark-cli and the stand-in server into build/ (a first build takes about a minute) ..."
  PITLARK_TARGETS="pitlark pitlark-cli game-server-sim" "$root/scripts/build.sh" -DWITH_GUI=ON | progress
  # The exporter is a program of its own where the build has it.
  if ninja -C "$root/build" -t query pitlark-exporter >/dev/null 2>&1; then
    ninja -C "$root/build" pitlark-exporter | progress
  fi
  echo "Starting the demo in a network namespace of its own ..."
  exec "$root/scripts/run-isolated.sh" "$0" --inside
fi

sim="$root/build/tools/game-server-sim"
demo="$root/demo"
mkdir -p "$demo"

# One address.ini line: key, 13 characters, a 17-character address, 36 characters, a 20-character description.
line() {
  local key=$1 address=$2 description=$3
  printf '%s=%12s%-17.17s%36s%-20.20s\r\n' "$key" '' "$address" '' "$description"
}
{
  printf '[Servers]\r\n'
  line entry0 127.0.0.71 "0=Answers at once"
  line entry1 127.0.0.72 "1=Stays silent"
  line entry2 127.0.0.73 "2=Late: from pass 2"
  line entry3 127.0.0.74 "3=Nothing listening"
  line entry4 127.0.0.75 "4=Club = fast laps"
  line entry5 127.0.0.76 "No equals: no address"
} >"$demo/address.ini"

pids=()
cleanup() { [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true; }
trap cleanup EXIT INT TERM

"$sim" --address 127.0.0.71 --host "Pitlark Demo" --track "Monza" --players "5/12" --race-type 5 \
  --session y --time-left 1260 >"$demo/server-71.log" 2>&1 & pids+=($!)
"$sim" --address 127.0.0.72 --silent >"$demo/server-72.log" 2>&1 & pids+=($!)
"$sim" --address 127.0.0.73 --host "Late Starter" --track "Spa" --players "2/8" --race-type 3 \
  --session n --time-left 300 --silent-first 1 >"$demo/server-73.log" 2>&1 & pids+=($!)
"$sim" --address 127.0.0.75 --host "Club Night" --track "Imola" --players "8/8" --race-type 1 \
  --session y --time-left 95 --delay 400 >"$demo/server-75.log" 2>&1 & pids+=($!)

echo "Stand-in servers: 127.0.0.71 answers, .72 is silent, .73 answers from its second query on, .75 answers after 400 ms."
programs="$root/build/app/pitlark, $root/build/cli/pitlark-cli"
[ -x "$root/build/exporter/pitlark-exporter" ] && programs+=", $root/build/exporter/pitlark-exporter"
echo "Built: $programs and $sim."
cd "$demo"
"$root/build/app/pitlark"
