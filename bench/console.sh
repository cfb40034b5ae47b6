#!/usr/bin/env bash
# The console's "Open" and Ctrl+End on five tables, side by side in one run
# with the floor (the client library alone preparing, executing and fetching
# the same select: bench/fetch_floor.c) and with isql-fb selecting the rows
# into /dev/null:
#   first rows  console: click on "Open" until the first rows are painted;
#               floor: attach to the same number of rows fetched; isql: first output
#   Ctrl+End    console: the key until the last row is painted; floor: the
#               remaining rows; isql: the whole run
#   peak        peak resident memory (VmHWM) of the process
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
fill() {  # table, rows, columns, values of row :n
  cat <<SQL
create table $1 (id int not null primary key, $3);
commit;
set term ^ ;
execute block as declare n int = 1; declare mb blob sub_type text = ''; declare k int = 0; begin
  while (k < 64) do begin mb = mb || rpad('', 16384, 'x'); k = k + 1; end
  while (n <= $2) do begin insert into $1 values (:n, $4); n = n + 1; end
end^
set term ; ^
commit;
SQL
}
narrow="txt varchar(40), amount numeric(12,2), created timestamp"
narrow_values="'row number ' || :n, :n / 100.0, dateadd(:n second to timestamp '2024-01-01 00:00:00')"
tables=(narrow100k narrow1m memo100k blob1mb300 wide100k)
{ echo "create database '$db' user '$FB_TEST_USER' password '$FB_TEST_PASSWORD' page_size 8192;"
  fill narrow100k 100000 "$narrow" "$narrow_values"
  fill narrow1m 1000000 "$narrow" "$narrow_values"
  fill memo100k 100000 "memo blob sub_type text" "'memo ' || :n"
  fill blob1mb300 300 "memo blob sub_type text" ":mb"
  fill wide100k 100000 "v varchar(8000)" "'short ' || :n"; } | isql -b >/dev/null

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
declare -A v
for t in "${tables[@]}"; do
  echo "select * from $t;" > /tmp/ombrix_bench_console_$t.sql
  for i in $(seq "$runs"); do
    out=$(QT_QPA_PLATFORM=offscreen "$build/bench/bench_console" "$db" "$FB_TEST_USER" "$FB_TEST_PASSWORD" "select * from $t")
    echo "$t console run $i: $out"
    for k in first_s last_s all_kib first_rows rows cache_bytes; do v[$t.console.$k]+="$(field $k "$out") "; done
    out=$("$build/bench/fetch_floor" "$db" "$FB_TEST_USER" "$FB_TEST_PASSWORD" "select * from $t" "$(field first_rows "$out")")
    echo "$t floor run $i: $out"
    for k in first_s last_s peak_kib; do v[$t.floor.$k]+="$(field $k "$out") "; done
    out=$(bench/first_output.py isql-fb -q -user "$FB_TEST_USER" -password "$FB_TEST_PASSWORD" "$db" -i /tmp/ombrix_bench_console_$t.sql)
    echo "$t isql run $i: $out"
    for k in first_s all_s peak_kib; do v[$t.isql.$k]+="$(field $k "$out") "; done
  done
done
m() { tr ' ' '\n' <<<"${v[$1]}" | grep . | median; }
ratio() { echo "scale=2; $1 / $2" | bc; }
echo
echo "medians of $runs runs: seconds, KiB"
printf '%-11s | %-27s | %-27s | %-27s | %-9s %-9s\n' table "console: first, Ctrl+End, peak" "floor: first, rest, peak" "isql: first, all, peak" "end/floor" "peak/narrow"
base=$(m narrow100k.console.all_kib)
for t in "${tables[@]}"; do
  printf '%-11s | %7s %8s %10s | %7s %8s %10s | %7s %8s %10s | %-9s %-9s\n' "$t" \
    "$(m $t.console.first_s)" "$(m $t.console.last_s)" "$(m $t.console.all_kib)" \
    "$(m $t.floor.first_s)" "$(m $t.floor.last_s)" "$(m $t.floor.peak_kib)" \
    "$(m $t.isql.first_s)" "$(m $t.isql.all_s)" "$(m $t.isql.peak_kib)" \
    "$(ratio "$(m $t.console.last_s)" "$(m $t.floor.last_s)")" "$(ratio "$(m $t.console.all_kib)" "$base")"
done
for t in "${tables[@]}"; do
  echo "$t: $(m $t.console.rows) rows, row cache $(echo "scale=1; $(m $t.console.cache_bytes) / $(m $t.console.rows)" | bc) bytes/row"
done
