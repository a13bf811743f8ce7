#!/usr/bin/env bash
# Builds Tarvo and starts it. Installs only what building and running need, and builds
# neither the tests nor the benchmarks, in a build folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_TESTS=OFF \
    -DTARVO_BUILD_BENCH=OFF
cmake --build build-run -j"$(nproc)" --target tarvo tarvo-dump
exec build-run/app/tarvo "$@"
