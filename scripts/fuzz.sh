#!/usr/bin/env bash
# Builds the fuzz targets with clang and AddressSanitizer + UndefinedBehaviorSanitizer in
# build-fuzz and runs each for a bounded time. Usage: scripts/fuzz.sh [SECONDS] (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
./scripts/install-deps.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVO_BUILD_FUZZ=ON -DTARVO_BUILD_APP=OFF -DTARVO_BUILD_BENCH=OFF \
    -DTARVO_SANITIZE=address,undefined -DTARVO_FUZZ_SECONDS="$seconds" -DTARVO_WERROR=ON
cmake --build build-fuzz -j"$(nproc)" --target fuzz_walk fuzz_strict
# One target at a time, so each has the machine to itself for its time.
ctest --test-dir build-fuzz -L fuzz --output-on-failure -j1
