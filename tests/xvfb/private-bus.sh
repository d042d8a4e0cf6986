# Sourced first by the tests that read the window from the accessibility bus: runs the test again
# on a session bus of its own, with a runtime folder of its own for the accessibility bus's socket
# (tests running at once must not share one), and removes that folder afterwards.
if [ -z "${PITLARK_PRIVATE_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed"; exit 77; }
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR PITLARK_PRIVATE_BUS=1
  status=0
  dbus-run-session -- "$0" "$@" || status=$?
  rm -rf "$XDG_RUNTIME_DIR"
  exit "$status"
fi
