#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the tests under the address and
# undefined-behaviour sanitizers (the widget tests offscreen among them), a short fixed-time run of
# each fuzz target, the main build (optimised, with the distribution's hardening flags) with every
# test, and last the benchmarks, whose ratios are printed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi  # ctest runs at most 8 at once
fuzz_seconds=${PITLARK_FUZZ_SECONDS:-10}

"$root/scripts/install-deps.sh"

echo "== format: every C++ file as .clang-format says"
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)

echo "== sanitizer build (address, undefined), the widget tests offscreen among them"
PITLARK_BUILD_DIR="$root/build-asan" "$root/scripts/build.sh" -DWITH_ASAN=ON -DWITH_GUI=ON -DWITH_GUI_TESTS=ON \
  -DWITH_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0" \
  ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --timeout 300

if command -v clang++ >/dev/null; then
  echo "== fuzz targets, ${fuzz_seconds} s each"
  CXX=clang++ PITLARK_BUILD_DIR="$root/build-fuzz" PITLARK_TARGETS=fuzz_targets \
    "$root/scripts/build.sh" -DWITH_FUZZ=ON -DWITH_GUI=OFF -DWITH_TESTS=OFF
  for f in "$root"/build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$root/build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    # A target's own options (fuzz/NAME.options) and dictionary (fuzz/NAME.dict), where it has them.
    flags=()
    [ -f "$root/fuzz/$name.options" ] && read -r -a flags <"$root/fuzz/$name.options"
    [ -f "$root/fuzz/$name.dict" ] && flags+=("-dict=$root/fuzz/$name.dict")
    log="$root/build-fuzz/$name.log"
    if (cd "$root/build-fuzz" && "$f" -max_total_time="$fuzz_seconds" -timeout=5 -rss_limit_mb=2048 ${flags[@]+"${flags[@]}"} \
        "$corpus" "$root/fuzz/seeds/$name") >"$log" 2>&1; then
      echo "$name: no finding; $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)"
    else
      tail -n 60 "$log"
      echo "$name found a failure; the input is in $root/build-fuzz (see $log)" >&2
      exit 1
    fi
  done
fi

echo "== main build (Release with the distribution's hardening flags): every test"
# A folder of its own, so that the tests can run beside the demo's build/ in one checkout.
main=$root/build-test
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
(
  cd "$root"
  PITLARK_BUILD_DIR="$main" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DWITH_GUI=ON -DWITH_GUI_TESTS=ON -DWITH_BENCHMARKS=ON \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
)
ctest --test-dir "$main" -j "$jobs" --output-on-failure --timeout 300
"$root/tests/install/install-check.sh" "$main/artifacts"   # install, desktop files, the installed program, the .deb

echo "== benchmarks: the program's paths beside the bare code, alternating rounds"
mkdir -p "$main/artifacts"
figures="$main/artifacts/benchmarks.txt"
: >"$figures"
for bench in bench_query bench_echo bench_click bench_start bench_idle bench_sweep bench_browser bench_export; do
  [ -x "$main/bench/$bench" ] || continue
  QT_QPA_PLATFORM=offscreen "$root/scripts/run-isolated.sh" "$main/bench/$bench" 2>&1 | tee -a "$figures" || true
done
echo "== figures (program / bare; also in $figures)"
grep '^ratio ' "$figures" || echo "no benchmark ran"
