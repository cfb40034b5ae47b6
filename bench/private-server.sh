# Sourced by the benchmarks: starts a private server in folder $dir, stops it
# on exit, and reads its port and credentials (FB_TEST_*).
tests/support/fbserver.sh start "$dir" >/dev/null
trap 'tests/support/fbserver.sh stop "$dir" >/dev/null' EXIT
. "$dir/server.env"
