#!/usr/bin/env bash
# Installs what building, running and testing need and the machine lacks (Debian/Ubuntu).
set -euo pipefail

packages=(
  cmake ninja-build g++            # build
  qt6-base-dev                     # the window toolkit (Qt 6 Widgets, Qt Test, Qt D-Bus)
  qt6-svg-dev                      # the window's icon drawn from its SVG at every size
  python3-pyatspi at-spi2-core qt6ct   # the window as a screen reader hears it; a desktop font set in qt6ct
  qt6-tools-dev qt6-l10n-tools     # the window's translations: lupdate, lrelease and their CMake package
  qt6-translations-l10n            # Qt's own texts (standard buttons) in the user's language
  libxcb1-dev                      # asking the X11 window manager which window is active
  libgtest-dev                     # tests
  dpkg-dev                         # dpkg-buildflags: the distribution's hardening flags for CI's build
  fonts-dejavu-core                # a font for the widget tests and the window
  xvfb xauth xdotool x11-utils imagemagick   # the real window under a virtual display, screenshots
  openbox                          # a window manager on that display, as a desktop has one
  xclip                            # reading what Ctrl+C in a box put on that display's clipboard
  clang libclang-rt-14-dev         # fuzz targets (libFuzzer) and sanitizer runtime
  clang-format                     # the format check before building
  iputils-ping iproute2            # ping baseline for the benchmark; network namespaces in tests
  strace                           # a kill at a chosen step of a write, in the list's tests
  xdg-utils                        # the desktop's opener, which Help starts
  dbus                             # a private session bus for the notification and install checks
  desktop-file-utils appstream lintian file   # checks of the installed files and the .deb
  libcli11-dev nlohmann-json3-dev  # pitlark-cli: its options, its JSON
  libmicrohttpd-dev libgnutls28-dev pkg-config   # pitlark-exporter: its HTTP server and TLS
  libyaml-cpp-dev libcrypt-dev     # pitlark-exporter: its web configuration, bcrypt hashes by crypt
  prometheus curl jq               # the exporter's tests: a real Prometheus scraping it, and its API read
  openssl apache2-utils            # the exporter's secured test: certificates, and a bcrypt hash by htpasswd
)
if [ -n "${PITLARK_EXTRA_PACKAGES:-}" ]; then read -r -a extra <<<"$PITLARK_EXTRA_PACKAGES"; packages+=("${extra[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
