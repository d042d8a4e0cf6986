#!/usr/bin/env bash
# The installed program, as a user's machine gets it: builds with a /usr prefix, installs to a
# temporary DESTDIR, checks the layout and that no installed file names the build or source tree,
# validates the desktop entry and the AppStream data, runs the installed pitlark under Xvfb with a
# window manager from an empty working directory (in a network namespace of its own) and checks
# that its libraries, its list and its help page come from where they should, then builds the
# .deb and runs lintian on it (no error, and none of the hardening tags). pitlark-cli is checked when the build has that target.
# Usage: install-check.sh [artifact dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/install"
app_id=net.pitlark.Pitlark

if [ "${1:-}" = --run-installed ]; then
  exec "$here/run-installed.sh" "${@:2}"
fi
artifacts=${1:-$root/build/artifacts}
for tool in desktop-file-validate appstreamcli lintian Xvfb xdotool openbox dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "install check: $tool is not installed" >&2; exit 1; }
done

build=${PITLARK_PKG_BUILD_DIR:-$root/build-pkg}
echo "== install check: building with a /usr prefix into $build"
PITLARK_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_INSTALL_PREFIX=/usr -DWITH_TESTS=OFF \
  -DWITH_BENCHMARKS=OFF >/dev/null
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" >/dev/null
usr=$dest/usr

fail() { echo "install check: $*" >&2; exit 1; }
libdir=$(cd "$usr" && ls -d lib/*/pitlark lib/pitlark 2>/dev/null | head -1 || true)
[ -n "$libdir" ] || fail "no private library folder under $usr/lib"
expected=(bin/pitlark "$libdir/libpitlark-winsock.so" "$libdir/libpitlark-icmp.so"
  share/pitlark/pitlark-help.html share/pitlark/translations/pitlark_de.qm "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$app_id.svg" share/man/man1/pitlark.1.gz)
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
if [ -x "$build/cli/pitlark-cli" ]; then
  expected+=(bin/pitlark-cli share/man/man1/pitlark-cli.1.gz lib/systemd/system/pitlark-export.service
    share/doc/pitlark/examples/prometheus/prometheus.yml share/doc/pitlark/examples/prometheus/grafana-dashboard.json)
else
  echo "install check: this build has no pitlark-cli; its files are not checked"
fi
for f in "${expected[@]}"; do [ -f "$usr/$f" ] || fail "missing $f"; done
if grep -rlF -e "$root" -e "$build" "$dest"; then fail "the files above name the build or source tree"; fi
desktop-file-validate "$usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" >/dev/null
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the AppStream data names no project licence"
echo "install check: $((${#expected[@]})) files in place, desktop entry and AppStream data valid"
if [ -x "$usr/bin/pitlark-cli" ]; then
  list=$(mktemp)
  printf 'entry0=%12s%-17.17s%36s%-20.20s\r\n' '' 127.0.48.1 '' '0=Installed check' >"$list"
  out=$("$usr/bin/pitlark-cli" list --file "$list") || fail "the installed pitlark-cli failed on a list"
  rm -f "$list"
  grep -q '127\.0\.48\.1' <<<"$out" || fail "the installed pitlark-cli did not list the entry: $out"
  echo "install check: the installed pitlark-cli reads a list"
  grep -qx 'ExecStart=/usr/bin/pitlark-cli export $PITLARK_EXPORT_ARGS' "$usr/lib/systemd/system/pitlark-export.service" ||
    fail "the service unit does not start the installed pitlark-cli"
fi

"$root/scripts/run-isolated.sh" "$0" --run-installed "$usr" "$libdir" "$build/tools/game-server-sim" "$artifacts"

echo "== install check: the Debian package"
pkg=$(mktemp -d)
trap 'rm -rf "$dest" "$pkg"' EXIT
(cd "$pkg" && cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null)
deb=$(ls "$pkg"/*.deb)
control=$(dpkg-deb -f "$deb")
grep -q '^Depends: .*libqt6widgets6' <<<"$control" || fail "the package's dependencies do not come from its binaries"
for wanted in xdg-utils qt6-wayland qt6-translations-l10n; do
  grep -Eq "^Recommends: (.*, )?$wanted(,|$)" <<<"$control" || fail "the package does not recommend $wanted"
done
grep -q '^Depends: .*libqt6svg6' <<<"$control" || fail "the package does not depend on Qt SVG, which draws its icon"
for field in Section Maintainer Description; do grep -q "^$field: " <<<"$control" || fail "no $field field"; done
if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm'; then
  fail "the package runs maintainer scripts"
fi
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors on $(basename "$deb")"
# The informational tags too: a missing hardening flag is one of them.
hardening=$(lintian -I "$deb" 2>&1 | grep 'hardening-no-' || true)
[ -z "$hardening" ] || fail "the package lacks the distribution's hardening: $hardening"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/pitlark/copyright | grep -q '^License: GPL-3+' ||
  fail "the package's copyright file states no GPL-3+ licence"
echo "install check: $(basename "$deb") built, lintian reports no error"
