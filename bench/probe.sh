#!/usr/bin/env bash
# The version probe on a table Options of many rows: its time should grow
# with the rows, not with their square.
#   bench/probe.sh [runs] [rows...]   (default 3 runs; 10000 100000 rows)
# Beside it, isql selecting the same rows (the server's share).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
sizes=("${@:-10000 100000}")
read -r -a sizes <<<"${sizes[*]}"
build=${BUILD:-build-test}
. bench/private-server.sh
conn() { echo "127.0.0.1/$FB_TEST_PORT:$FB_TEST_DBDIR/$1.fdb"; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
for n in "${sizes[@]}"; do
  db=$(conn "probe$n")
  { echo "SET SQL DIALECT 3;"
    echo "CREATE DATABASE '$db' USER '$FB_TEST_USER' PASSWORD '$FB_TEST_PASSWORD' PAGE_SIZE 8192;"
    echo "create table Options (VarName varchar(50) not null unique, Value_ blob sub_type text);"
    echo "commit;"
    echo "set term ^;"
    echo "execute block as declare i int = 0; begin while (i < $n) do begin"
    echo "  insert into Options values ('Setting' || :i, 'value ' || :i); i = i + 1; end end^"
    echo "set term ;^"
    echo "insert into Options values ('DBVersion', '02.00.03.01');"
    echo "commit;"; } | timeout 600 isql-fb -q -b >/dev/null
  probe="" ; select=""
  for _ in $(seq "$runs"); do
    out=$(timeout 600 "$build/bench/bench_correction" probe "$db" "$FB_TEST_USER" "$FB_TEST_PASSWORD")
    probe+="$(sed 's/.*seconds=\([0-9.]*\).*/\1/' <<<"$out") "
    s=$(date +%s.%N)
    echo "set blob all; select VarName, Value_ from Options;" |
      timeout 600 isql-fb -q -user "$FB_TEST_USER" -password "$FB_TEST_PASSWORD" "$db" >/dev/null
    select+="$(echo "$(date +%s.%N) - $s" | bc) "
  done
  p=$(tr ' ' '\n' <<<"$probe" | grep . | median)
  q=$(tr ' ' '\n' <<<"$select" | grep . | median)
  echo "rows $n: probe median ${p} s, isql select median ${q} s, ratio $(echo "scale=2; $p / $q" | bc)"
done
