# Sourced by the benchmarks: starts a private server in a new temporary
# folder $dir, stops it and removes the folder on exit, and reads its port and
# credentials (FB_TEST_*).
dir=$(mktemp -d /tmp/ombrix_bench_XXXXXX)
chmod 755 "$dir"  # the server runs as the firebird user
trap 'tests/support/fbserver.sh stop "$dir" >/dev/null; rm -rf "$dir"' EXIT
tests/support/fbserver.sh start "$dir" >/dev/null
. "$dir/server.env"
