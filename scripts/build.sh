#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as PITLARK_BUILD_DIR); arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PITLARK_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWITH_WERROR=ON "$@" >/dev/null
# PITLARK_TARGETS names the targets to build; all of them by default.
# shellcheck disable=SC2086
ninja -C "$build" ${PITLARK_TARGETS:-}
