#!/usr/bin/env bash
# Script 1 then script 3 on a fresh v1 sample: the runner and the whole
# correction command against isql-fb running the same statements, and against
# the floor, a C program over the client library doing only the server work
# (bench/command_floor.c).
#   bench/runner.sh [runs]     (build first: cmake --build build-test)
# Each run uses a fresh database; the server is a private one on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-5}" in
  *[!0-9]* | "") echo "usage: bench/runner.sh [runs]" >&2; exit 2 ;;
esac
runs=${1:-5}
build=${BUILD:-build-test}
. bench/private-server.sh
conn() { echo "127.0.0.1/$FB_TEST_PORT:$FB_TEST_DBDIR/$1.fdb"; }
fresh() {
  { echo "SET SQL DIALECT 3;"
    echo "CREATE DATABASE '$(conn "$1")' USER '$FB_TEST_USER' PASSWORD '$FB_TEST_PASSWORD' PAGE_SIZE 8192;"
    cat tests/fixtures/v1.sql; echo "COMMIT;"; } | timeout 600 isql-fb -q -b >/dev/null
}
# The same statements for isql: a terminator after each, the triggers under SET TERM.
python3 bench/scripts_for_isql.py app/scripts/script1.sql app/scripts/script3.sql > "$dir/isql.sql"
# For the whole command: also the probe's select and the record's statements.
{ echo "select VarName, Value_ from Options;"
  cat "$dir/isql.sql"
  echo "delete from Options where VarName = 'DBVersion';"
  echo "insert into Options (VarName, Value_) values ('DBVersion', '02.00.05.01');"
  echo "commit;"; } > "$dir/isql_command.sql"
: > "$dir/isql_empty.sql"

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
seconds() { sed 's/.*seconds=\([0-9.]*\).*/\1/' <<<"$1"; }
declare -A times peak
add() { times[$1]+="$2 "; }
for i in $(seq "$runs"); do
  fresh "runner$i"
  out=$(timeout 600 "$build/bench/bench_correction" runner "$(conn "runner$i")" "$FB_TEST_USER" "$FB_TEST_PASSWORD")
  add runner "$(seconds "$out")"; peak[runner]=${out##*peak_kib=}
  # The command alone (click to question) and the program's whole process.
  fresh "command$i"
  s=$(date +%s.%N)
  out=$(timeout 600 "$build/bench/bench_correction" command "$(conn "command$i")" "$FB_TEST_USER" "$FB_TEST_PASSWORD")
  add process "$(echo "$(date +%s.%N) - $s" | bc)"
  add command "$(seconds "$out")"; peak[command]=${out##*peak_kib=}
  # The floor: the client library alone doing the same server work.
  fresh "floor$i"
  out=$(timeout 600 "$build/bench/command_floor" "$(conn "floor$i")" "$FB_TEST_USER" "$FB_TEST_PASSWORD" \
    app/scripts/script1.sql app/scripts/script3.sql)
  add floor "$(seconds "$out")"; peak[floor]=${out##*peak_kib=}
  for kind in isql isql_command isql_empty; do
    fresh "$kind$i"
    s=$(date +%s.%N)
    timeout 600 isql-fb -q -n -user "$FB_TEST_USER" -password "$FB_TEST_PASSWORD" "$(conn "$kind$i")" \
      -i "$dir/$kind.sql" >/dev/null 2>&1 || true
    add "$kind" "$(echo "$(date +%s.%N) - $s" | bc)"
  done
  echo "run $i done"
done
m() { tr ' ' '\n' <<<"${times[$1]}" | grep . | median; }
ratio() { echo "scale=3; $1 / $2" | bc; }
r=$(m runner); c=$(m command); f=$(m floor); p=$(m process)
q=$(m isql); qc=$(m isql_command); qe=$(m isql_empty)
qs=$(echo "$qc - $qe" | bc)
echo "median seconds over $runs runs:"
echo "  runner (scripts 1 and 3) $r, isql whole (same statements) $q: ratio $(ratio "$r" "$q")"
echo "  command alone (click to question) $c, floor $f: ratio $(ratio "$c" "$f")"
echo "  command alone $c, isql statements alone (whole $qc - empty $qe = $qs): ratio $(ratio "$c" "$qs")"
echo "  program whole process $p, isql whole process $qc: ratio $(ratio "$p" "$qc") (reported, not targeted)"
echo "peak resident memory (KiB): runner ${peak[runner]}, command ${peak[command]}, floor ${peak[floor]}"
