#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the main build (logic, widget and network
# tests), the same tests under the address and undefined-behaviour sanitizers, and a short fuzz run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

echo "== sanitizer build (address, undefined)"
PITLARK_BUILD_DIR="$root/build-asan" "$root/scripts/build.sh" -DWITH_ASAN=ON -DWITH_GUI=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --timeout 300

if command -v clang++ >/dev/null; then
  echo "== fuzz targets, a short fixed-time run each"
  CXX=clang++ PITLARK_BUILD_DIR="$root/build-fuzz" PITLARK_TARGETS="fuzz_reply_decoder fuzz_address_file" \
    "$root/scripts/build.sh" -DWITH_FUZZ=ON -DWITH_GUI=OFF -DWITH_TESTS=OFF
  for f in "$root"/build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    corpus="$root/build-fuzz/corpus/$(basename "$f")"
    mkdir -p "$corpus"
    seeds="$root/fuzz/seeds/$(basename "$f")"
    [ -d "$seeds" ] || seeds=
    log="$root/build-fuzz/$(basename "$f").log"
    if "$f" -max_total_time=20 -timeout=5 -rss_limit_mb=2048 "$corpus" $seeds >"$log" 2>&1; then
      echo "$(basename "$f"): $(grep -c . "$log") lines of output, no finding; $(tail -n 1 "$log")"
    else
      tail -n 60 "$log"
      echo "$(basename "$f") found a failure; the input is in $root/build-fuzz (see $log)" >&2
      exit 1
    fi
  done
fi

echo "== main build: every test"
"$root/scripts/build.sh" -DWITH_GUI=ON -DWITH_GUI_TESTS=ON -DWITH_BENCHMARKS=ON
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure --timeout 300
"$root/tests/install/install-check.sh" "$root/build/artifacts"   # install, desktop files, the installed program, the .deb
