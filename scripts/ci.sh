#!/usr/bin/env bash
# CI: the README's test command twice. First alone: it must leave the
# machine's Firebird installation byte for byte as it was (its security
# database holds the machine's SYSDBA password). Then with the machine's own
# Firebird service running beside it, as on a school's server. (The service
# rewrites its own security database while it runs, so the bytes are
# compared on the first run.)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

SEC=/var/lib/firebird/3.0/system/security3.fdb
fingerprint() { if [ -f "$SEC" ]; then sha256sum "$SEC"; else echo "no $SEC"; fi; }
listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

before=$(fingerprint)
./test.sh
after=$(fingerprint)
if [ "$before" != "$after" ]; then
  echo "ci: the tests changed the machine's Firebird security database" >&2
  exit 1
fi
echo "ci: the machine's Firebird security database is unchanged"

started=""
# The package's configuration binds the service to "localhost": a bare
# container may lack the line every installed machine has.
grep -qw localhost /etc/hosts 2>/dev/null || echo "127.0.0.1 localhost" >> /etc/hosts
if ! listening; then
  # The package's service with its default configuration, lock folder and
  # security database: as its own user where the machine allows it, else as root.
  for as in firebird root; do
    if [ "$as" = firebird ]; then
      ( cd / && exec runuser -u firebird -- /usr/sbin/firebird ) >/tmp/machine-firebird.log 2>&1 </dev/null &
    else
      ( cd / && exec /usr/sbin/firebird ) >>/tmp/machine-firebird.log 2>&1 </dev/null &
    fi
    started=$!
    for _ in $(seq 1 50); do listening && break; sleep 0.1; done
    listening && break
  done
  listening || { echo "ci: the machine's Firebird service did not start" >&2; cat /tmp/machine-firebird.log >&2; exit 1; }
fi
stop() { if [ -n "$started" ]; then kill "$started" 2>/dev/null || true; fi; }
trap stop EXIT

./test.sh
echo "ci: the tests passed with the machine's Firebird service running beside them"
