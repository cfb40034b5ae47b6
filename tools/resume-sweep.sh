#!/usr/bin/env bash
# Kills the server at every statement of the scripts that the v1 and v2
# samples run, corrects again after each kill, and compares the database with
# a clean correction (structure by isql's extract, and every row).
#   resume-sweep.sh [build-dir]   (default build-test, built by run-tests.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
[ -x "$build/tests/app/app_resume_test" ] || { echo "build the tests first: bash tools/run-tests.sh" >&2; exit 2; }
dir=$(mktemp -d /tmp/ombrix_sweep_XXXXXX)
chmod 755 "$dir"  # the server runs as the firebird user
trap 'tests/support/fbserver.sh stop "$dir/server" >/dev/null; rm -rf "$dir"' EXIT
tests/support/fbserver.sh start "$dir/server" >/dev/null
start=$(date +%s)
OMBRIX_RESUME_SWEEP=all OMBRIX_TEST_SERVER_DIR="$dir/server" OMBRIX_SOURCE_DIR="$PWD" QT_QPA_PLATFORM=offscreen \
  "$build/tests/app/app_resume_test" --gtest_filter='Statements/*' 2>&1 | grep -E '^\[ *(OK|FAILED|PASSED) *\]|Failure' || true
echo "sweep took $(( $(date +%s) - start )) s"
