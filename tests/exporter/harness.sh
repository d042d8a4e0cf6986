# shellcheck shell=bash
# What the exporter's shell tests share: a work folder (also the exporter's working directory and
# HOME, so that no list of the user's is read), background processes ended at exit, bounded waits
# that name what they waited for, and Prometheus' HTTP API. Sourced, after run-isolated.sh has
# put the test in a network namespace of its own; extra_tools names what else the test runs.
for tool in prometheus promtool curl jq ${extra_tools:-}; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
cd "$work" || exit 1
export HOME=$work XDG_CONFIG_HOME=$work
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.log; do echo "--- $f" >&2; tail -20 "$f" >&2; done; exit 1; }
ok() { echo "ok: $*"; }
start() { # name command...: runs it in the background, output to name.log
  local name=$1; shift
  "$@" >"$work/$name.log" 2>&1 &
  pids+=($!)
}
# Waits at most $2 seconds for command $3... to succeed.
wait_for() {
  local what=$1 seconds=$2; shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "$what did not happen within $seconds s"
    sleep 0.2
  done
}
get() { curl -sS --max-time 20 "$@"; }
status_of() { curl -s -o "$work/body" -w '%{http_code}' --max-time 20 "$@"; }
# An address list entry in the window's layout: entry N, address, description ("N=" before it).
list_entry() { printf 'entry%d=%12s%-17.17s%36s%-20.20s\r\n' "$1" '' "$2" '' "$1=$3"; }
# Prometheus' HTTP API at $prom, which the test sets.
# shellcheck disable=SC2154
query() { get --data-urlencode "query=$1" "http://$prom/api/v1/query"; }
