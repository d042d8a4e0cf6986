#!/usr/bin/env bash
# Runs a program in a network namespace of its own with only loopback up, so that nothing it
# does (the echo's reverse name lookups included) can reach another host.
set -euo pipefail
if [ "${PITLARK_ISOLATED:-}" = 1 ]; then exec "$@"; fi
if [ "$(id -u)" -eq 0 ]; then
  ns=(unshare --net)
else
  ns=(unshare --user --map-root-user --net)
fi
exec "${ns[@]}" env PITLARK_ISOLATED=1 bash -c 'ip link set lo up && exec "$@"' isolated "$@"
