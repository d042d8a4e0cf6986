#!/usr/bin/env bash
# pitlark-cli loads no HTTP, TLS or compression library: those belong to pitlark-exporter alone.
set -euo pipefail
cli=$1
libs=$(ldd "$cli")
found=$(grep -E 'libcpp-httplib|libssl|libcrypto|libz\.|libbrotli|libmicrohttpd|libgnutls' <<<"$libs" || true)
if [ -n "$found" ]; then
  echo "pitlark-cli links: $found"
  exit 1
fi
echo "pitlark-cli links $(wc -l <<<"$libs") libraries, none of them for HTTP, TLS or compression"
