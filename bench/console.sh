#!/usr/bin/env bash
# The console's "Open" of a 100,000- and a 1,000,000-row table: time to the
# first rows on the screen and peak memory then, and the move to the last row
# against isql-fb selecting the same rows into /dev/null.
#   bench/console.sh [runs]     (build first; BUILD=<build dir>, default build-test)
# The server is a private one on loopback; the tables are made once per call.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${BUILD:-build-test}
dir=/tmp/ombrix_bench_console_fb
. bench/private-server.sh
db="127.0.0.1/$FB_TEST_PORT:$FB_TEST_DBDIR/console.fdb"
isql() { isql-fb -q -user "$FB_TEST_USER" -password "$FB_TEST_PASSWORD" "$@"; }
table() {  # name rows
  cat <<SQL
create table $1 (id int not null primary key, txt varchar(40), amount numeric(12,2), created timestamp);
commit;
set term ^ ;
execute block as declare n int = 1; begin
  while (n <= $2) do begin
    insert into $1 values (:n, 'row number ' || :n, :n / 100.0, dateadd(:n second to timestamp '2024-01-01 00:00:00'));
    n = n + 1;
  end
end^
set term ; ^
commit;
SQL
}
{ echo "create database '$db' user '$FB_TEST_USER' password '$FB_TEST_PASSWORD' page_size 8192;"
  table big100k 100000; table big1m 1000000; } | isql -b >/dev/null

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
declare -A v
for t in big100k big1m; do
  echo "select * from $t;" > /tmp/ombrix_bench_console_$t.sql
  for i in $(seq "$runs"); do
    out=$(QT_QPA_PLATFORM=offscreen "$build/bench/bench_console" "$db" "$FB_TEST_USER" "$FB_TEST_PASSWORD" "select * from $t")
    echo "$t console run $i: $out"
    for k in first_s open_kib first_rows last_s all_kib rows cache_bytes; do v[$t.$k]+="$(field $k "$out") "; done
    s=$(date +%s.%N)
    isql "$db" -i /tmp/ombrix_bench_console_$t.sql >/dev/null
    e=$(date +%s.%N)
    v[$t.isql]+="$(echo "$e - $s" | bc) "
    echo "$t isql run $i: seconds=$(echo "$e - $s" | bc)"
  done
done
m() { tr ' ' '\n' <<<"${v[$1]}" | grep . | median; }
for t in big100k big1m; do
  rows=$(m $t.rows)
  echo "$t: first rows $(m $t.first_s) s ($(m $t.first_rows) rows fetched), peak $(m $t.open_kib) KiB;" \
       "last row $(m $t.last_s) s, open and all rows $(echo "$(m $t.first_s) + $(m $t.last_s)" | bc) s, isql $(m $t.isql) s, ratio $(echo "scale=3; ($(m $t.first_s) + $(m $t.last_s)) / $(m $t.isql)" | bc);" \
       "peak $(m $t.all_kib) KiB, $(echo "scale=1; ($(m $t.all_kib) - $(m $t.open_kib)) * 1024 / $rows" | bc) bytes/row resident," \
       "cache $(echo "scale=1; $(m $t.cache_bytes) / $rows" | bc) bytes/row"
done
