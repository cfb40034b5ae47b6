#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
exec ./build/app/ombrix-dbcorrect "$@"
