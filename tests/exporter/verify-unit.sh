#!/usr/bin/env bash
# The exporter's service unit as systemd reads it: systemd-analyze verify on the unit with its
# ExecStart pointed at this build's pitlark-cli (verify wants the program to exist).
# Usage: verify-unit.sh UNIT.in PITLARK_CLI. Exit 77 (skipped) where systemd is not installed.
set -euo pipefail
unit_in=$1 cli=$2
if ! command -v systemd-analyze >/dev/null; then
  echo "skipped: systemd-analyze is not installed here (no systemd)"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed "s|@PITLARK_CLI_PATH@|$cli|" "$unit_in" >"$dir/pitlark-export.service"
out=$(SYSTEMD_LOG_LEVEL=notice systemd-analyze verify --man=no "$dir/pitlark-export.service" 2>&1) || {
  echo "$out"
  exit 1
}
# verify reports some faults without failing; any line about our unit is one.
if grep -F "pitlark-export.service" <<<"$out"; then exit 1; fi
grep -q '^DynamicUser=yes$' "$dir/pitlark-export.service"
grep -q '^CapabilityBoundingSet=CAP_NET_RAW$' "$dir/pitlark-export.service"
echo "systemd-analyze verify: pitlark-export.service is clean"
