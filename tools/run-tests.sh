#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest; ctest
# starts a private Firebird server for the database tests and stops it after.
# OMBRIX_CMAKE_ARGS, when set, adds options to the configure (CI: -DOMBRIX_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --test
# shellcheck disable=SC2086
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BUILD_TESTS=ON ${OMBRIX_CMAKE_ARGS:-}
cmake --build build-test -j"$(nproc)"
cd build-test
ctest -j"$(nproc)" --output-on-failure
