#!/usr/bin/env bash
# Starts or stops a private Firebird server on 127.0.0.1 for the multi-desktop tests.
# It runs the Debian server binary from a root folder of its own (configuration,
# security database and lock files), so it neither needs nor touches a system service.
#   scripts/fbserver.sh start DIR PORT   -> prints nothing, server listening on PORT
#   scripts/fbserver.sh stop DIR
set -euo pipefail
cmd=${1:?start|stop}
root=${2:?folder}
FB=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$FB" ] || FB=$(dirname "$(dpkg -L libfbclient2 | grep '/firebird.msg$' | head -n1)")

case "$cmd" in
start)
  port=${3:-3051}
  user=${ISC_USER:-SYSDBA}
  pass=${ISC_PASSWORD:?ISC_PASSWORD must hold the server password}
  # A server already there would answer in this one's place: its tests would
  # talk to another run's database.
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "fbserver: port $port is already in use: another test run or another program listens on it" >&2
    exit 1
  fi
  rm -rf "$root"; mkdir -p "$root/lock"
  for x in firebird.msg plugins plugins.conf lib UDF; do
    [ -e "$FB/$x" ] && ln -s "$FB/$x" "$root/$x"
  done
  # The character-set module is not found through a link: copy it.
  cp -rL "$FB/intl" "$root/intl"
  # Everything below reads this folder's configuration and locks, never the
  # machine's: a Firebird service of the school may run beside the tests.
  export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock"
  cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
UdfAccess = None
ServerMode = Super
SecurityDatabase = $root/security3.fdb
CONF
  cat > "$root/databases.conf" <<CONF
security.db = $root/security3.fdb
{
	RemoteAccess = false
}
CONF
  # A security database of our own, made from the package's script: the
  # machine's security3.fdb is neither read nor changed (its SYSDBA password
  # belongs to the machine, and a running service holds the file).
  echo "create database '$root/security3.fdb';" | isql-fb -q
  isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$root/security3.fdb"
  # The password lives only in this private security database.
  printf "create or alter user %s password '%s' using plugin Srp;\ncommit;\n" "$user" "$pass" > "$root/user.sql"
  isql-fb -q -user SYSDBA "$root/security3.fdb" -i "$root/user.sql"
  rm -f "$root/user.sql"
  setsid /usr/sbin/firebird >"$root/server.log" 2>&1 < /dev/null &
  server=$!
  echo "$server" > "$root/pid"
  # The server is up once its port answers and has failed once it has ended:
  # those are what is waited for, however long a machine busy with other work
  # takes to start it. The limit (FBSERVER_START_LIMIT seconds) only keeps a
  # server that does neither from holding the run for ever.
  limit=$((SECONDS + ${FBSERVER_START_LIMIT:-600}))
  up=0
  while kill -0 "$server" 2>/dev/null && [ "$SECONDS" -lt "$limit" ]; do
    if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then up=1; break; fi
    sleep 0.1
  done
  # The port answers, and it is this server that answers.
  if [ "$up" = 1 ] && ! kill -0 "$server" 2>/dev/null; then up=0; fi
  if [ "$up" != 1 ]; then
    if kill -0 "$server" 2>/dev/null; then
      echo "fbserver: the server did not listen on port $port within ${FBSERVER_START_LIMIT:-600} s" >&2
      kill -9 "$server" 2>/dev/null || true
    else
      echo "fbserver: the server ended before it listened on port $port" >&2
    fi
    cat "$root/server.log" >&2 || true
    exit 1
  fi
  # Load the character-set module once before many clients arrive together.
  cat > "$root/warm.sql" <<SQL
SET SQL DIALECT 1;
SET NAMES UTF8;
CREATE DATABASE '127.0.0.1/$port:$root/warm.fdb' USER '$user' PASSWORD '$pass' DEFAULT CHARACTER SET WIN1252;
CREATE TABLE T (A VARCHAR(10));
INSERT INTO T VALUES ('ÁÇÃO');
COMMIT;
SQL
  isql-fb -q -i "$root/warm.sql" >"$root/warm.log" 2>&1 || { cat "$root/warm.log" >&2; exit 1; }
  rm -f "$root/warm.sql"
  exit 0
  ;;
stop)
  if [ -f "$root/pid" ]; then
    kill "$(cat "$root/pid")" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$(cat "$root/pid")" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$(cat "$root/pid")" 2>/dev/null || true
    rm -f "$root/pid"
  fi
  ;;
*) echo "usage: $0 start|stop DIR [PORT]" >&2; exit 2 ;;
esac
