#!/usr/bin/env bash
# Builds Tarvo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target tarvo tarvo-dump
exec build/app/tarvo "$@"
