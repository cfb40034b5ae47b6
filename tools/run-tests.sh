#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest; ctest
# starts a private Firebird server for the database tests and stops it after.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BUILD_TESTS=ON
cmake --build build-test -j"$(nproc)"
cd build-test
ctest -j"$(nproc)" --output-on-failure
