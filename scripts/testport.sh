# Sourced by test.sh: the TCP port on 127.0.0.1 of this run's private Firebird
# server. Two runs on one machine never share one: a run holds the lock file of
# its port open (descriptor 9) for as long as it lives, and the server it starts
# inherits it; a port that another program listens on is passed over.
#   claim_test_port        -> TEST_PORT set to the first free port from 3051 on
#   claim_test_port PORT   -> TEST_PORT=PORT, or a message saying why not and status 1

port_listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Takes the lock of port $1 into descriptor 9; status 1 (and nothing held) when
# another run holds it or a program listens on it.
take_port() {
  local lock="/tmp/uxa-test-port-$1.lock"
  [ -e "$lock" ] || : > "$lock" 2>/dev/null || true
  # Read-only: the lock file of another user's run locks as well.
  [ -r "$lock" ] || return 1
  exec 9<"$lock"
  if flock -n 9 && ! port_listening "$1"; then return 0; fi
  exec 9<&-
  return 1
}

claim_test_port() {
  if [ -n "${1:-}" ]; then
    if ! take_port "$1"; then
      echo "test.sh: port $1 (UXA_TEST_PORT) is taken: another test run or another program uses it." >&2
      echo "test.sh: leave UXA_TEST_PORT unset to take a free port, or name a free one." >&2
      return 1
    fi
    TEST_PORT=$1
    return 0
  fi
  local port
  for port in $(seq 3051 3150); do
    if take_port "$port"; then
      TEST_PORT=$port
      return 0
    fi
  done
  echo "test.sh: no free port between 3051 and 3150 for the test server; name one in UXA_TEST_PORT." >&2
  return 1
}
