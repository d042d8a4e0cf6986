#!/usr/bin/env bash
# The exporter's service unit as systemd reads it: systemd-analyze verify on the unit with its
# ExecStart pointed at this build's pitlark-exporter (verify wants the program to exist); and its
# defaults file as the unit's EnvironmentFile: comments and one empty ARGS, with every option its
# comments name one that the exporter takes.
# Usage: verify-unit.sh DIST_SYSTEMD_DIR PITLARK_EXPORTER. Exit 77 (skipped) without systemd.
set -euo pipefail
dir_in=$1 exporter=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
defaults=$dir_in/pitlark-exporter.default
[ "$(grep -v -e '^#' -e '^$' "$defaults")" = 'ARGS=""' ] || fail "$defaults sets more than an empty ARGS"
help=$("$exporter" --help)
options=$(grep -o -- '--[a-z][a-z.-]*' "$defaults" | sed 's/\.$//' | sort -u)
[ -n "$options" ] || fail "$defaults names no option"
for option in $options; do
  grep -qE -- "(^|[[:space:],])${option//./\\.}([[:space:],=]|\$)" <<<"$help" || fail "$defaults names $option, which pitlark-exporter --help does not"
done
echo "the defaults file sets ARGS=\"\" and names only options the exporter takes: $(echo $options)"

if ! command -v systemd-analyze >/dev/null; then
  echo "skipped: systemd-analyze is not installed here (no systemd)"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unit=$dir/pitlark-exporter.service
sed -e "s|@PITLARK_EXPORTER_PATH@|$exporter|" -e "s|@PITLARK_EXPORTER_DEFAULTS@|/etc/default/pitlark-exporter|" \
  "$dir_in/pitlark-exporter.service.in" >"$unit"
out=$(SYSTEMD_LOG_LEVEL=notice systemd-analyze verify --man=no "$unit" 2>&1) || {
  echo "$out"
  exit 1
}
# verify reports some faults without failing; any line about our unit is one.
if grep -F "pitlark-exporter.service" <<<"$out"; then exit 1; fi
grep -qx 'EnvironmentFile=-/etc/default/pitlark-exporter' "$unit" || fail "the unit reads no /etc/default/pitlark-exporter"
grep -qx "ExecStart=$exporter \$ARGS" "$unit" || fail "the unit does not start pitlark-exporter with \$ARGS"
grep -q '^DynamicUser=yes$' "$unit" || fail "the unit has no dynamic user"
grep -q '^CapabilityBoundingSet=CAP_NET_RAW$' "$unit" || fail "the unit's capabilities are not CAP_NET_RAW alone"
echo "systemd-analyze verify: pitlark-exporter.service is clean"
