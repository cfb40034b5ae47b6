#!/usr/bin/env bash
# Script 1 then script 3 on a fresh v1 sample: the runner (and the whole
# correction command) against isql-fb running the same statements.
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
  for v in 02.00.02.01 02.00.05.01; do
    echo "delete from Options where VarName = 'DBVersion';"
    echo "insert into Options (VarName, Value_) values ('DBVersion', '$v');"
    echo "commit;"
  done; } > "$dir/isql_command.sql"

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
declare -A times peak
for i in $(seq "$runs"); do
  for mode in runner command; do
    fresh "$mode$i"
    out=$(timeout 600 "$build/bench/bench_correction" "$mode" "$(conn "$mode$i")" "$FB_TEST_USER" "$FB_TEST_PASSWORD")
    times[$mode]+="$(sed 's/.*seconds=\([0-9.]*\).*/\1/' <<<"$out") "
    peak[$mode]=$(sed "s/.*peak_kib=//" <<<"$out")
    echo "$mode run $i: $out"
  done
  for kind in isql isql_command; do
    fresh "$kind$i"
    input=$dir/isql.sql
    [ "$kind" = isql_command ] && input=$dir/isql_command.sql
    s=$(date +%s.%N)
    timeout 600 isql-fb -q -n -user "$FB_TEST_USER" -password "$FB_TEST_PASSWORD" "$(conn "$kind$i")" -i "$input" >/dev/null 2>&1 || true
    e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc)
    times[$kind]+="$t "
    echo "$kind run $i: seconds=$t"
  done
done
r=$(tr ' ' '\n' <<<"${times[runner]}" | grep . | median)
c=$(tr ' ' '\n' <<<"${times[command]}" | grep . | median)
q=$(tr ' ' '\n' <<<"${times[isql]}" | grep . | median)
qc=$(tr ' ' '\n' <<<"${times[isql_command]}" | grep . | median)
echo "median seconds: runner $r, isql (scripts) $q; command $c, isql (scripts, probe, records) $qc"
echo "ratio runner/isql: $(echo "scale=3; $r / $q" | bc), command/isql: $(echo "scale=3; $c / $qc" | bc)"
echo "peak resident memory (KiB): runner ${peak[runner]}, command ${peak[command]}"
