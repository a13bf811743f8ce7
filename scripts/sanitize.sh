#!/usr/bin/env bash
# Builds everything with AddressSanitizer + UndefinedBehaviorSanitizer in build-asan and
# runs every test there, then builds with ThreadSanitizer in build-tsan and runs the
# threaded tests (CTest label "threads").
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CC=clang-14 CXX=clang++-14
jobs=$(nproc)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_BUILD_BENCH=OFF \
    -DTARVO_SANITIZE=address,undefined -DTARVO_WERROR=ON
cmake --build build-asan -j"$jobs"
# Both runs go on whatever the first one finds, so one CI run reports both.
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900 || status=1

# Qt itself is not built with ThreadSanitizer; the suppressions skip only its own calls.
# The build runs a Qt tool of ours (the icon renderer), so they apply there too.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_BUILD_BENCH=OFF \
    -DTARVO_SANITIZE=thread -DTARVO_WERROR=ON
cmake --build build-tsan -j"$jobs"
ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 900 -L threads || status=1
exit "$status"
