#!/usr/bin/env bash
# Two test runs on one machine take two ports: the port a run holds is passed
# over by the next, and naming it in UXA_TEST_PORT is refused with a message.
set -euo pipefail
source "${1:?project folder}/scripts/testport.sh"
tmp=$(mktemp -d)
holder=""
cleanup() { [ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first run: holds its port for as long as it lives.
( claim_test_port && echo "$TEST_PORT" > "$tmp/first" && exec sleep 60 ) &
holder=$!
for _ in $(seq 1 100); do [ -s "$tmp/first" ] && break; sleep 0.05; done
first=$(cat "$tmp/first" 2>/dev/null) || fail "the first run took no port"

# A second run at the same time: another port.
claim_test_port || fail "the second run took no port"
second=$TEST_PORT
[ "$second" != "$first" ] || fail "both runs took port $first"
exec 9<&-

# The first run's port named explicitly: refused, saying why.
if claim_test_port "$first" 2> "$tmp/refusal"; then fail "port $first was taken twice"; fi
grep -q "port $first (UXA_TEST_PORT) is taken" "$tmp/refusal" || fail "no clear refusal: $(cat "$tmp/refusal")"

# Once the first run has ended, its port is free again.
kill "$holder"; wait "$holder" 2>/dev/null || true; holder=""
claim_test_port "$first" || fail "port $first stayed taken after its run ended"
exec 9<&-
# A port another program listens on is passed over (when python3 can listen there).
listened=""
if command -v python3 >/dev/null; then
  claim_test_port || fail "no port to listen on"
  listened=$TEST_PORT
  exec 9<&-
  python3 -c 'import socket,sys,time
s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(); time.sleep(60)' "$listened" &
  holder=$!
  for _ in $(seq 1 100); do port_listening "$listened" && break; sleep 0.05; done
  if claim_test_port "$listened" 2>/dev/null; then fail "port $listened taken while a program listens on it"; fi
  claim_test_port || fail "no port beside the listened one"
  [ "$TEST_PORT" != "$listened" ] || fail "the listened port $listened was taken"
  exec 9<&-
  kill "$holder"; wait "$holder" 2>/dev/null || true; holder=""
fi

echo "ports: first run $first, second run $second; the first run's port refused while it ran, free after${listened:+; port $listened passed over while listened on}"
