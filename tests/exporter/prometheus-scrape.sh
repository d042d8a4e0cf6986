#!/usr/bin/env bash
# pitlark-exporter under a real Prometheus, in a network namespace of its own with only loopback:
# stand-in servers (one up, one silent, one port with nothing behind it), the exporter, and
# Prometheus running the example jobs of dist/prometheus/prometheus.yml pointed at it, finding the
# servers through the exporter's /sd. After two scrapes the HTTP API's krl_up and krl_players must
# match the stand-ins, and the dashboard's queries give one series per server; promtool checks every
# endpoint's text; then the 400, 403 and 503 answers, the scrape's timeout header, and the line a
# listen address beyond loopback gets at start.
# Usage: prometheus-scrape.sh PITLARK_EXPORTER GAME_SERVER_SIM SOURCE_DIR
set -euo pipefail
exporter_bin=$1 sim=$2 src=$3
if [ "${PITLARK_ISOLATED:-}" != 1 ]; then exec "$src/scripts/run-isolated.sh" "$0" "$@"; fi
# shellcheck source=harness.sh
. "$src/tests/exporter/harness.sh"

up=127.21.2.1 silent=127.21.2.2 refused=127.21.2.3 slow=127.21.2.4
exporter=127.21.2.10:9791 prom=127.21.2.20:9090
start sim-up "$sim" --address $up --players 5/12 --host "Test \"Up\" Server"
start sim-silent "$sim" --address $silent --silent
start sim-slow "$sim" --address $slow --delay 1500
# The list's one entry is also in the targets file: it keeps its entry's labels, once.
list_entry 0 $up $'Caf\xe9 "Up"' >"$work/address.ini"
printf '# the fleet\n%s\n%s\n\n%s\n' $up $silent $refused >"$work/targets"

start exporter "$exporter_bin" --listen $exporter --targets-file "$work/targets" --timeout 5 --retries 0
wait_for "the exporter answering" 10 curl -sf --max-time 1 "http://$exporter/metrics"

# The example jobs with the exporter's address replaced, faster scrapes and discovery, and the
# list's job turned on.
sed -e "s/127\.0\.0\.1:9791/$exporter/g" -e 's/scrape_interval: 30s/scrape_interval: 1s/' -e 's/evaluation_interval: 30s/evaluation_interval: 1s/' \
  -e 's/refresh_interval: 1m/refresh_interval: 1s/' \
  -e 's/scrape_timeout: 10s/scrape_timeout: 1s/' -e 's/^  #\(- .*\)$/  \1/' -e 's/^  #\(  .*\)$/  \1/' \
  "$src/dist/prometheus/prometheus.yml" >"$work/prometheus.yml"
cp "$src/dist/prometheus/pitlark-rules.yml" "$work/"
grep -q "url: http://$exporter/sd" "$work/prometheus.yml" && grep -q "job_name: krl_list" "$work/prometheus.yml" ||
  fail "the example jobs did not take the test's exporter: $(cat "$work/prometheus.yml")"
promtool check config "$src/dist/prometheus/prometheus.yml" >/dev/null || fail "the example job does not check"
promtool check config "$work/prometheus.yml" >/dev/null || fail "promtool check config: $(promtool check config "$work/prometheus.yml" 2>&1)"
start prometheus prometheus --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/data" \
  --web.listen-address=$prom --log.level=warn

scraped_twice() {
  [ "$(query 'min(count_over_time(up{job="krl"}[1m]))' | jq -r '.data.result[0].value[1] // 0')" -ge 2 ] &&
    [ "$(query 'count(up{job="krl"})' | jq -r '.data.result[0].value[1] // 0')" -eq 3 ]
}
wait_for "two scrapes of every target" 30 scraped_twice
# The discovered targets are IP:PORT, and so each server's instance.
value() { query "$1" | jq -r --arg i "$2:6971" '[.data.result[] | select(.metric.instance == $i) | .value[1]] | .[0] // "none"'; }
for t in $up $silent $refused; do
  [ "$(value 'up{job="krl"}' $t)" = 1 ] || fail "Prometheus could not scrape the probe of $t in time"
done
[ "$(value 'krl_up{job="krl"}' $up)" = 1 ] || fail "krl_up of the answering server is $(value krl_up $up)"
[ "$(value 'krl_up{job="krl"}' $silent)" = 0 ] || fail "krl_up of the silent server is $(value krl_up $silent)"
[ "$(value 'krl_up{job="krl"}' $refused)" = 0 ] || fail "krl_up of the refused port is $(value krl_up $refused)"
[ "$(value 'krl_players{job="krl"}' $up)" = 5 ] || fail "krl_players of the answering server: $(value krl_players $up)"
[ "$(value 'krl_max_players{job="krl"}' $up)" = 12 ] || fail "krl_max_players: $(value krl_max_players $up)"
[ "$(value 'krl_players{job="krl"}' $silent)" = none ] || fail "the silent server has krl_players"
[ "$(value 'krl_status{job="krl",status="refused"}' $refused)" = 1 ] || fail "the refused port's status"
[ "$(value 'krl_status{job="krl",status="silent"}' $silent)" = 1 ] || fail "the silent server's status"
host=$(query 'krl_server_info{job="krl"}' | jq -r '.data.result[0].metric.host')
[ "$host" = 'Test "Up" Server' ] || fail "krl_server_info's host label reads back as $host"
labelled() { # job: the entry, description and value of the up server's krl_up
  query "krl_up{job=\"$1\"}" | jq -r --arg a $up '.data.result[] | select(.metric.address == $a or .metric.instance == $a + ":6971") |
    "\(.metric.entry) \(.metric.description) \(.value[1])"'
}
[ "$(labelled krl_list)" = '0 Café "Up" 1' ] || fail "the list job's krl_up for $up is '$(labelled krl_list)'"
[ "$(labelled krl)" = '0 Café "Up" 1' ] || fail "the discovered job's krl_up for $up is '$(labelled krl)'"
[ "$(value 'krl_up{job="krl",entry=""}' $silent)" = 0 ] || fail "a server of the targets file has list labels"
[ "$(query 'count(krl_up{job="krl_list"})' | jq -r '.data.result[0].value[1]')" = 3 ] ||
  fail "the list job does not have one series per server: $(query 'krl_up{job="krl_list"}')"
ok "Prometheus scraped the example jobs twice: krl_up 1/0/0, krl_players 5 of 12, the list's labels in both jobs"

# The dashboard with every job chosen: one series per server, named by its address with the port
# written out, and the list's description where it has one.
jq -r '.panels[].targets[] | "\(.expr)\t\(.legendFormat)"' "$src/dist/prometheus/grafana-dashboard.json" >"$work/panels"
[ -s "$work/panels" ] || fail "the dashboard has no queries"
while IFS=$'\t' read -r expr legend; do
  q=${expr//\$job/krl|krl_list}
  series=$(query "$q" | jq -r '.data.result[] | "\(.metric.server)|\(.metric.description // "")"' | sort)
  case $q in
  *krl_up*) want=$(printf '%s\n' "$up:6971|Café \"Up\"" "$silent:6971|" "$refused:6971|" | sort) ;;
  *krl_players* | *krl_max_players* | *krl_query_duration*) want="$up:6971|Café \"Up\"" ;;
  *) want= ;;
  esac
  [ "$series" = "$want" ] || fail "the dashboard's query $expr gives: $series (wanted: $want)"
  [ "${legend%% *}" = '{{server}}' ] && grep -qF '{{description}}' <<<"$legend" ||
    fail "the dashboard's legend $legend does not name the server and its description"
done <"$work/panels"
ok "the dashboard's queries give each server once, by address and description, with both jobs"

for path in "probe?target=$up" "probe?target=$silent" "probe?target=$refused" "probe?list=1" metrics; do
  get -H 'X-Prometheus-Scrape-Timeout-Seconds: 1' "http://$exporter/$path" >"$work/exposition"
  promtool check metrics <"$work/exposition" >"$work/promtool.out" 2>&1 ||
    fail "promtool check metrics on /$path: $(cat "$work/promtool.out")"
done
ok "promtool check metrics passes on every endpoint's text"

one_line() { [ "$(wc -l <"$work/body")" -eq 1 ] && grep -qF "$1" "$work/body"; }
code=$(status_of "http://$exporter/probe?target=127.21.2.99")
[ "$code" = 403 ] && one_line "127.21.2.99" || fail "an unknown target: $code $(cat "$work/body")"
code=$(status_of "http://$exporter/probe?target=no.such.server")
[ "$code" = 400 ] && one_line "no.such.server" || fail "a name for a target: $code $(cat "$work/body")"
code=$(status_of "http://$exporter/probe?target=127.21.2.1:99999")
[ "$code" = 400 ] && one_line "127.21.2.1:99999" || fail "a bad port: $code $(cat "$work/body")"
ok "403 for an unknown target, 400 naming what is not an address"

# A second exporter, for the slow server alone (which answers one query at a time), with one
# probe at once. The scrape's timeout less half a second bounds the query below --timeout 5: the slow server
# (1.5 s) is silent within 1 s of a 1.5 s scrape timeout, and up within 2.5 s of a 3 s one.
start exporter-one "$exporter_bin" --web.listen-address 127.21.2.11:9791 --target $slow --concurrency 1 --timeout 5 --retries 0
wait_for "the second exporter answering" 10 curl -sf --max-time 1 "http://127.21.2.11:9791/metrics"
t0=$(date +%s%N)
get -H 'X-Prometheus-Scrape-Timeout-Seconds: 1.5' "http://127.21.2.11:9791/probe?target=$slow" >"$work/exposition"
elapsed=$((($(date +%s%N) - t0) / 1000000))
grep -q '^krl_up 0$' "$work/exposition" || fail "the slow server under a 1.5 s scrape: $(cat "$work/exposition")"
[ $elapsed -lt 1500 ] || fail "a 1.5 s scrape timeout took $elapsed ms"
get -H 'X-Prometheus-Scrape-Timeout-Seconds: 3' "http://127.21.2.11:9791/probe?target=$slow" | grep -q '^krl_up 1$' ||
  fail "the slow server under a 3 s scrape is not up"
ok "the scrape timeout header bounds the query ($elapsed ms under 1.5 s)"

curl -s --max-time 10 "http://127.21.2.11:9791/probe?target=$slow" >"$work/first" &
first=$!
sleep 0.5
code=$(status_of "http://127.21.2.11:9791/probe?target=$slow")
wait $first
[ "$code" = 503 ] && one_line "at most 1" || fail "a second probe at --concurrency 1: $code $(cat "$work/body")"
grep -q '^krl_up 1$' "$work/first" || fail "the first probe beside the refused one: $(cat "$work/first")"
ok "503 beyond --concurrency, while the probe in flight completes"

start exporter-wide "$exporter_bin" --listen 0.0.0.0:9792 --target $up
wait_for "the exporter on every address" 10 curl -sf --max-time 1 "http://127.0.0.1:9792/metrics"
grep -qi "not loopback" "$work/exporter-wide.log" || fail "no line about listening beyond loopback: $(cat "$work/exporter-wide.log")"
grep -qi "not loopback" "$work/exporter.log" && fail "a loopback exporter warned: $(cat "$work/exporter.log")"
ok "a listen address beyond loopback is said at start"
