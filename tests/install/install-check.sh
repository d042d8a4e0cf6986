#!/usr/bin/env bash
# The installed program, as a user's machine gets it: builds with a /usr prefix, installs to a
# temporary DESTDIR, checks the layout and that no installed file names the build or source tree,
# validates the desktop entry and the AppStream data, runs the installed pitlark under Xvfb with a
# window manager from an empty working directory (in a network namespace of its own) and checks
# that its libraries, its list and its help page come from where they should, then builds the
# three .debs (pitlark, pitlark-cli, pitlark-exporter) and checks each: its fields, that the two
# without a display need no Qt and no X library (their dependencies, what they pull in, and ldd of
# the installed programs), that no file is in two packages, and lintian (no error, no warning, none
# of the hardening tags). pitlark-cli and pitlark-exporter are checked when the build has them.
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
expected+=(share/doc/pitlark/copyright share/doc/pitlark/changelog.gz)
packages=(pitlark)
if [ -x "$build/cli/pitlark-cli" ]; then
  packages+=(pitlark-cli)
  expected+=(bin/pitlark-cli share/man/man1/pitlark-cli.1.gz share/doc/pitlark-cli/copyright)
else
  echo "install check: this build has no pitlark-cli; its files are not checked"
fi
if [ -x "$build/exporter/pitlark-exporter" ]; then
  packages+=(pitlark-exporter)
  expected+=(bin/pitlark-exporter share/man/man1/pitlark-exporter.1.gz lib/systemd/system/pitlark-exporter.service
    ../etc/default/pitlark-exporter share/doc/pitlark-exporter/copyright)
  for f in prometheus.yml web-config.yml pitlark-rules.yml grafana-dashboard.json; do
    expected+=("share/doc/pitlark-exporter/examples/$f")
  done
else
  echo "install check: this build has no pitlark-exporter; its files are not checked"
fi
for f in "${expected[@]}"; do [ -f "$usr/$f" ] || fail "missing $f"; done
# What a machine without a display runs links no Qt and no X library.
no_display_libs() { # program
  local libs
  libs=$(ldd "$1") || fail "ldd $1 failed"
  if grep -Ei 'libQt|libX|libxcb|libGL|libEGL|libwayland' <<<"$libs"; then fail "$1 links a display's libraries"; fi
}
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
  no_display_libs "$usr/bin/pitlark-cli"
  # Starting the command loads no HTTP, TLS or compression library; the exporter has them.
  if ldd "$usr/bin/pitlark-cli" | grep -E 'httplib|microhttpd|libssl|libcrypto|gnutls|libz\.|libbrotli'; then
    fail "pitlark-cli links the exporter's libraries"
  fi
  echo "install check: the installed pitlark-cli reads a list and links no display, HTTP or TLS library"
fi
if [ -x "$usr/bin/pitlark-exporter" ]; then
  no_display_libs "$usr/bin/pitlark-exporter"
  "$usr/bin/pitlark-exporter" --version | grep -q '^pitlark-exporter ' || fail "the installed pitlark-exporter has no --version"
  unit=$usr/lib/systemd/system/pitlark-exporter.service
  grep -qx 'ExecStart=/usr/bin/pitlark-exporter $ARGS' "$unit" || fail "the service unit does not start the installed pitlark-exporter"
  grep -qx 'EnvironmentFile=-/etc/default/pitlark-exporter' "$unit" || fail "the service unit reads no /etc/default/pitlark-exporter"
  cmp -s "$root/dist/systemd/pitlark-exporter.default" "$dest/etc/default/pitlark-exporter" ||
    fail "/etc/default/pitlark-exporter is not dist/systemd/pitlark-exporter.default"
  echo "install check: the installed pitlark-exporter links no display library; its unit reads its defaults file"
fi

"$root/scripts/run-isolated.sh" "$0" --run-installed "$usr" "$libdir" "$build/tools/game-server-sim" "$artifacts"

echo "== install check: the Debian packages"
pkg=$(mktemp -d)
trap 'rm -rf "$dest" "$pkg"' EXIT
(cd "$pkg" && cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null)
for name in "${packages[@]}"; do
  deb=$(ls "$pkg/${name}"_*.deb 2>/dev/null) || fail "cpack made no package $name"
  control=$(dpkg-deb -f "$deb")
  grep -qx "Package: $name" <<<"$control" || fail "$(basename "$deb") is not the package $name"
  for field in Section Maintainer Description Depends; do grep -q "^$field: " <<<"$control" || fail "$name: no $field field"; done
  # The synopsis and at least one line of what the package holds.
  [ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 2 ] || fail "$name: the description has no extended text"
  depends=$(dpkg-deb -f "$deb" Depends)
  case $name in
  pitlark)
    grep -q 'libqt6widgets6' <<<"$depends" || fail "the window's dependencies do not come from its binaries"
    for wanted in xdg-utils qt6-wayland qt6-translations-l10n; do
      grep -Eq "^Recommends: (.*, )?$wanted(,|$)" <<<"$control" || fail "the window does not recommend $wanted"
    done
    grep -q 'libqt6svg6' <<<"$depends" || fail "the window does not depend on Qt SVG, which draws its icon"
    if grep -q 'pitlark-cli' <<<"$depends"; then fail "the window depends on pitlark-cli, which it does not run"; fi
    ;;
  *)
    # Neither the package nor anything it pulls in is a display's library: it installs on a
    # machine without Qt as it is.
    read -r -a direct <<<"$(sed -e 's/([^)]*)//g' -e 's/[,|]/ /g' <<<"$depends")"
    pulled=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
      --no-replaces --no-enhances "${direct[@]}" | grep -v '^ ' | sort -u) || fail "apt-cache depends on $depends failed"
    [ -n "$pulled" ] || fail "$name: apt-cache knows none of its dependencies: $depends"
    if grep -Ei '^(libqt|qt6|libx11|libxcb|libxext|libgl|libegl|libwayland|libfontconfig|libfreetype)' <<<"$pulled"; then
      fail "$name pulls in the display's libraries above"
    fi
    ;;
  esac
  if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm'; then
    fail "$name runs maintainer scripts"
  fi
  lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' || true
  lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings on $(basename "$deb")"
  # The informational tags too: a missing hardening flag is one of them.
  hardening=$(lintian -I "$deb" 2>&1 | grep 'hardening-no-' || true)
  [ -z "$hardening" ] || fail "$name lacks the distribution's hardening: $hardening"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$name/copyright" | grep -q '^License: GPL-3+' ||
    fail "$name's copyright file states no GPL-3+ licence"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed "s|^|$name |" >>"$pkg/files"
  echo "install check: $(basename "$deb") built, lintian reports no error and no warning"
done
[ "$(ls "$pkg"/*.deb | wc -l)" -eq ${#packages[@]} ] || fail "cpack made other packages: $(ls "$pkg")"
twice=$(awk '{print $2}' "$pkg/files" | sort | uniq -d)
[ -z "$twice" ] || fail "files in two packages: $(grep -F "$twice" "$pkg/files")"
echo "install check: no file is in two of ${packages[*]}"
exporter_deb=$(ls "$pkg"/pitlark-exporter_*.deb 2>/dev/null || true)
if [ -n "$exporter_deb" ]; then
  [ "$(dpkg-deb --ctrl-tarfile "$exporter_deb" | tar -xO ./conffiles)" = /etc/default/pitlark-exporter ] ||
    fail "the exporter's package does not keep /etc/default/pitlark-exporter as a conffile"
  # The programs as the package holds them, unpacked alone.
  unpacked=$pkg/unpacked
  dpkg-deb -x "$exporter_deb" "$unpacked"
  no_display_libs "$unpacked/usr/bin/pitlark-exporter"
  "$unpacked/usr/bin/pitlark-exporter" --version >/dev/null || fail "the packaged pitlark-exporter does not start"
  echo "install check: the exporter's package keeps its defaults file as a conffile; its program starts alone"
fi
