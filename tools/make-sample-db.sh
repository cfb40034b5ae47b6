#!/usr/bin/env bash
# Creates a small Ombrix sample database of an old structure version, for
# trying the corrector on something that looks like a real customer database.
set -euo pipefail

usage() {
  cat >&2 <<'USAGE'
usage: make-sample-db.sh <v1|v2> <connection-string-or-path> [user] [password]

  v1   structure version 01.00.00.01 (no table Options)
  v2   structure version 02.00.00.01 (table Options without DBVersion)

  The database must not exist yet. The connection string is what the
  corrector takes, e.g. 127.0.0.1:/var/lib/firebird/data/sample.fdb or
  127.0.0.1/3051:/srv/db/sample.fdb; a plain path creates the file through
  the embedded engine or the local server, whichever the client picks.
  user and password default to $ISC_USER and $ISC_PASSWORD.
  The database is created in dialect 3 with no default character set; its
  Russian texts are Windows-1251 bytes. Needs isql-fb (or isql) on the PATH.
USAGE
  exit 2
}

[ $# -ge 2 ] && [ $# -le 4 ] || usage
version=$1
database=$2
user=${3:-${ISC_USER:-}}
password=${4:-${ISC_PASSWORD:-}}
case "$version" in
  v1|v2) ;;
  *) echo "make-sample-db.sh: unknown version '$version'" >&2; usage ;;
esac
[ -n "$user" ] || { echo "make-sample-db.sh: no user given and ISC_USER is not set" >&2; usage; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fixture=$here/../tests/fixtures/$version.sql
[ -r "$fixture" ] || { echo "make-sample-db.sh: cannot read $fixture" >&2; exit 1; }

isql=$(command -v isql-fb || command -v isql || true)
[ -n "$isql" ] || { echo "make-sample-db.sh: isql-fb not found" >&2; exit 1; }

sql_quote() { printf "'%s'" "${1//\'/\'\'}"; }

input=$(mktemp)
trap 'rm -f "$input"' EXIT
{
  echo "SET SQL DIALECT 3;"
  if [ -n "$password" ]; then
    echo "CREATE DATABASE $(sql_quote "$database") USER $(sql_quote "$user") PASSWORD $(sql_quote "$password") PAGE_SIZE 8192;"
  else
    echo "CREATE DATABASE $(sql_quote "$database") USER $(sql_quote "$user") PAGE_SIZE 8192;"
  fi
  cat "$fixture"
  echo
  echo "COMMIT;"
} >"$input"

# -b stops at the first failing statement and makes isql exit with an error.
"$isql" -q -b -i "$input"
echo "Created $version sample database $database"
