#!/usr/bin/env bash
# The secured set-up end to end, in a network namespace of its own with only loopback: certificates
# made here with openssl, pitlark-exporter with the example web configuration (TLS with client
# certificates required, basic authentication by a bcrypt hash made with htpasswd), and a real
# Prometheus with the example jobs' secured lines. Prometheus must find the three listed stand-in
# servers (one up, one silent, one absent) through /sd and scrape them with krl_up 1/0/0 and the
# list's labels; a job with a wrong password must show up 0 and a 401; a client without a
# certificate of the clients' authority is refused; a server added to the list must reach
# Prometheus' targets with neither program restarted.
# Usage: prometheus-tls.sh PITLARK_EXPORTER GAME_SERVER_SIM SOURCE_DIR
set -euo pipefail
exporter_bin=$1 sim=$2 src=$3
if [ "${PITLARK_ISOLATED:-}" != 1 ]; then exec "$src/scripts/run-isolated.sh" "$0" "$@"; fi
# shellcheck source=harness.sh
extra_tools="openssl htpasswd"
. "$src/tests/exporter/harness.sh"

up=127.21.3.1 silent=127.21.3.2 absent=127.21.3.3 added=127.21.3.4
host=127.21.3.10 exporter=127.21.3.10:9791 prom=127.21.3.20:9090

# One authority for the exporter's certificate and Prometheus' client one, a second for a stranger.
mkdir tls
cert() { # name subject issuer|self [extension]
  local name=$1 subject=$2 issuer=$3 ext=${4:-}
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=$subject" \
    -keyout "tls/$name.key" -out "tls/$name.csr" 2>/dev/null
  if [ "$issuer" = self ]; then
    openssl x509 -req -in "tls/$name.csr" -signkey "tls/$name.key" -days 2 -out "tls/$name.crt" \
      -extfile <(printf 'basicConstraints=critical,CA:true\nkeyUsage=keyCertSign\n') 2>/dev/null
  else
    openssl x509 -req -in "tls/$name.csr" -CA "tls/$issuer.crt" -CAkey "tls/$issuer.key" -CAcreateserial \
      -days 2 -out "tls/$name.crt" -extfile <(printf '%s\n' "$ext") 2>/dev/null
  fi
}
cert ca "Test authority" self
cert exporter "$host" ca "subjectAltName=IP:$host"
cert prometheus prometheus ca "extendedKeyUsage=clientAuth"
cert stranger-ca "Another authority" self
cert stranger stranger stranger-ca "extendedKeyUsage=clientAuth"
for f in ca exporter prometheus stranger; do [ -s "tls/$f.crt" ] || fail "openssl made no tls/$f.crt"; done

password=$(openssl rand -hex 16)
printf '%s' "$password" >password
hash=$(htpasswd -nbBC 10 prometheus "$password" | cut -d: -f2)
# The example web configuration with its TLS lines turned on, client certificates required, and
# the test's hash in place of the example's.
sed -E -e 's/^#(tls_server_config:)/\1/' -e 's/^#(  (cert_file|key_file|min_version):)/\1/' \
  -e 's/^#  #(client_auth_type|client_ca_file)/  \1/' -e 's|tls/clients-ca.crt|tls/ca.crt|' \
  -e "s|^(  prometheus: ).*|\1$hash|" "$src/dist/prometheus/web-config.yml" >web-config.yml
grep -q '^  client_auth_type: RequireAndVerifyClientCert$' web-config.yml && grep -q '^  key_file: tls/exporter.key$' web-config.yml ||
  fail "the example web configuration did not take TLS: $(cat web-config.yml)"
promtool check web-config web-config.yml >/dev/null 2>&1 || fail "promtool check web-config: $(promtool check web-config web-config.yml 2>&1)"

start sim-up "$sim" --address $up --players 3/16 --host "Secure Host"
start sim-silent "$sim" --address $silent --silent
{ list_entry 0 $up "Club race"; list_entry 1 $silent "Night server"; list_entry 2 $absent "Spare"; } >address.ini
start exporter "$exporter_bin" --web.listen-address $exporter --web.config.file "$work/web-config.yml" \
  --file "$work/address.ini" --timeout 5 --retries 0
exporter_pid=${pids[-1]}
secure=(--cacert tls/ca.crt --cert tls/prometheus.crt --key tls/prometheus.key)
wait_for "the exporter answering over TLS" 20 curl -sf --max-time 2 "${secure[@]}" -u "prometheus:$password" "https://$exporter/metrics"

# Without the password: 401 and the realm; without a certificate of the clients' authority, no
# answer at all.
code=$(status_of "${secure[@]}" -D headers "https://$exporter/sd")
[ "$code" = 401 ] && grep -qi '^WWW-Authenticate: Basic realm="pitlark-exporter"' headers ||
  fail "/sd without a password: $code $(cat headers)"
# The TLS session is refused (curl's 35, or 52 or 56 where TLS 1.3 ends it after the handshake),
# not the connection or a wait (7, 28).
for who in none stranger; do
  creds=(--cacert tls/ca.crt)
  [ $who = stranger ] && creds+=(--cert tls/stranger.crt --key tls/stranger.key)
  code=0
  curl -s -o /dev/null --max-time 10 "${creds[@]}" -u "prometheus:$password" "https://$exporter/metrics" || code=$?
  case $code in
  35 | 52 | 56) ;;
  0) fail "a client with certificate '$who' was answered" ;;
  *) fail "a client with certificate '$who': curl ended with $code, not a refused handshake" ;;
  esac
done
ok "401 without the password; the TLS session refused without a client certificate of the authority"

# The example jobs with their secured lines turned on, the test's files, faster scrapes and
# discovery, and one more job with a wrong password.
sed -E -e "s/127\.0\.0\.1:9791/$exporter/g" -e "s|url: http://|url: https://|" \
  -e 's/scrape_interval: 30s/scrape_interval: 1s/' -e 's/evaluation_interval: 30s/evaluation_interval: 1s/' -e 's/scrape_timeout: 10s/scrape_timeout: 1s/' \
  -e 's/refresh_interval: 1m/refresh_interval: 1s/' \
  -e 's/^( *)#((scheme|basic_auth|tls_config):|  (username|password_file|ca_file|cert_file|key_file):)/\1\2/' \
  -e "s|/etc/prometheus/pitlark.password|$work/password|" -e "s|/etc/prometheus/pitlark-ca.crt|$work/tls/ca.crt|" \
  -e "s|/etc/prometheus/pitlark-client.crt|$work/tls/prometheus.crt|" -e "s|/etc/prometheus/pitlark-client.key|$work/tls/prometheus.key|" \
  "$src/dist/prometheus/prometheus.yml" >prometheus.yml
cat >>prometheus.yml <<YAML
  - job_name: krl_wrong_password
    scheme: https
    basic_auth: {username: prometheus, password: not-$password}
    tls_config: {ca_file: $work/tls/ca.crt, cert_file: $work/tls/prometheus.crt, key_file: $work/tls/prometheus.key}
    static_configs:
      - targets: ['$exporter']
YAML
cp "$src/dist/prometheus/pitlark-rules.yml" .
[ "$(grep -c "cert_file: $work/tls/prometheus.crt" prometheus.yml)" -ge 3 ] && grep -q "url: https://$exporter/sd" prometheus.yml ||
  fail "the example jobs did not take the secured lines: $(cat prometheus.yml)"
promtool check config prometheus.yml >/dev/null || fail "promtool check config: $(promtool check config prometheus.yml 2>&1)"
start prometheus prometheus --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/data" \
  --web.listen-address=$prom --log.level=warn
prometheus_pid=${pids[-1]}

value() { query "$1" | jq -r --arg i "$2:6971" '[.data.result[] | select(.metric.instance == $i) | .value[1]] | .[0] // "none"'; }
discovered() { [ "$(query 'count(up{job="krl"} == 1)' | jq -r '.data.result[0].value[1] // 0')" -eq "$1" ]; }
wait_for "Prometheus scraping the three listed servers over TLS" 60 discovered 3
labels() {
  query 'krl_up{job="krl"}' | jq -r '[.data.result[] | "\(.metric.instance) \(.metric.entry) \(.metric.description) \(.value[1])"] | sort | .[]'
}
want=$(printf '%s\n' "$up:6971 0 Club race 1" "$silent:6971 1 Night server 0" "$absent:6971 2 Spare 0")
[ "$(labels)" = "$want" ] || fail "krl_up with its labels reads: $(labels)"
[ "$(value 'krl_players{job="krl"}' $up)" = 3 ] || fail "krl_players of the answering server: $(value 'krl_players{job="krl"}' $up)"
ok "Prometheus found the list's three servers through /sd and scraped them over TLS: krl_up 1/0/0 with entry and description"

targets() { get "http://$prom/api/v1/targets"; }
wrong() { targets | jq -r '.data.activeTargets[] | select(.labels.job == "krl_wrong_password") | "\(.health) \(.lastError)"'; }
refused_401() { grep -q '^down .*401' <<<"$(wrong)"; }
wait_for "the wrong password's scrape to fail with a 401" 30 refused_401
[ "$(query 'up{job="krl_wrong_password"}' | jq -r '.data.result[0].value[1]')" = 0 ] || fail "up of the wrong password's job"
ok "the job with a wrong password: up 0, $(wrong | cut -d' ' -f2-)"

# The alert rules at work on what was scraped: the two servers that do not answer are pending.
pending() {
  query 'ALERTS{alertname="KrlServerDown",job="krl"}' | jq -r '[.data.result[].metric.instance] | sort | join(" ")'
}
pending_for_both() { [ "$(pending)" = "$silent:6971 $absent:6971" ]; }
wait_for "KrlServerDown pending for the silent and the absent server" 30 pending_for_both
ok "KrlServerDown is pending for $(pending)"

start sim-added "$sim" --address $added --players 1/8
{ cat address.ini; list_entry 3 $added "Added later"; } >address.new && mv address.new address.ini
added_up() { [ "$(value 'krl_up{job="krl",entry="3",description="Added later"}' $added)" = 1 ]; }
wait_for "the added list entry $added in Prometheus' targets, scraped up" 60 added_up
targets | jq -e --arg i "$added:6971" '.data.activeTargets[] | select(.labels.instance == $i and .health == "up")' >/dev/null ||
  fail "the added server is not among Prometheus' active targets"
kill -0 "$exporter_pid" && kill -0 "$prometheus_pid" || fail "the exporter or Prometheus ended"
ok "a server added to the list reached Prometheus' targets, neither program restarted"
