#!/usr/bin/env bash
# A private Firebird 3 server for the tests, on a loopback port of its own.
#   fbserver.sh start DIR   creates DIR, starts the server, writes DIR/server.env
#   fbserver.sh stop DIR    stops it
#   fbserver.sh kill DIR    kills the server process at once (SIGKILL)
#   fbserver.sh launch DIR  starts it again on the folder and port it had
# DIR/server.env holds FB_TEST_PORT, FB_TEST_USER, FB_TEST_PASSWORD, FB_TEST_DBDIR.
set -euo pipefail

FBLIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$FBLIB" ] || FBLIB=$(dirname "$(dpkg -L firebird3.0-server-core 2>/dev/null | grep '/plugins.conf$' | head -n1)")
cmd=${1:?usage: fbserver.sh start|stop|kill|launch DIR}
dir=$(realpath -m "${2:?folder}")
password=${FB_TEST_PASSWORD:-ombrix-test-pw}

free_port() {
  python3 - <<'PY'
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

stop() {
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/server.pid"
  fi
}

port_of() { sed -n 's/^RemoteServicePort = //p' "$dir/firebird.conf"; }

# Runs the server as the firebird user; setpriv execs it, so $! is the server.
launch() {
  local port
  port=$(port_of)
  setpriv --reuid=firebird --regid=firebird --init-groups \
    env FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" /usr/sbin/firebird >>"$dir/server.log" 2>&1 &
  echo $! > "$dir/server.pid"
  for _ in $(seq 100); do
    if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "server did not start" >&2
  cat "$dir/server.log" >&2
  exit 1
}

case "$cmd" in
start)
  stop
  rm -rf "$dir"
  mkdir -p "$dir/db" "$dir/lock"
  for f in UDF firebird.msg intl lib plugins plugins.conf fbtrace.conf; do
    [ -e "$FBLIB/$f" ] && ln -s "$FBLIB/$f" "$dir/$f"
  done
  cp /var/lib/firebird/3.0/system/security3.fdb "$dir/security3.fdb"
  port=$(free_port)
  cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
IpcName = ombrix_test_$port
ServerMode = Super
CONF
  echo "security.db = $dir/security3.fdb" > "$dir/databases.conf"
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" |
    FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock isql-fb -q -user SYSDBA "$dir/security3.fdb" >/dev/null
  chown -R firebird:firebird "$dir"
  chmod 755 "$dir"
  launch
  cat > "$dir/server.env" <<ENV
FB_TEST_PORT=$port
FB_TEST_USER=SYSDBA
FB_TEST_PASSWORD=$password
FB_TEST_DBDIR=$dir/db
ENV
  echo "Firebird test server on 127.0.0.1:$port (pid $(cat "$dir/server.pid"))"
  ;;
launch)
  launch
  ;;
kill)
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    kill -KILL "$pid" 2>/dev/null || true
    # Gone once it has no process or only a zombie left.
    for _ in $(seq 100); do
      state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
      [ "$state" = gone ] || [ "$state" = Z ] && break
      sleep 0.02
    done
    rm -f "$dir/server.pid"
  fi
  ;;
stop)
  stop
  echo "Firebird test server stopped"
  ;;
*) echo "usage: $0 start|stop|kill|launch DIR" >&2; exit 2 ;;
esac
