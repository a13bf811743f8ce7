#!/usr/bin/env bash
# Runs a libFuzzer target for a bounded time over its own growing corpus and the seeds.
# Usage: run_fuzzer.sh FUZZER SECONDS WORK_DIR DICT [SEED_DIR...]
# Seed folders that are absent are skipped. A finding is left in WORK_DIR as crash-*,
# timeout-* or oom-*, and the run fails. TARVO_FUZZ_FLAGS adds libFuzzer flags.
set -euo pipefail
fuzzer=$1 seconds=$2 work=$3 dict=$4
shift 4
seeds=()
for dir in "$@"; do
    if [ -d "$dir" ]; then seeds+=("$dir"); else echo "no seeds at $dir, skipped"; fi
done
mkdir -p "$work/corpus"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -dict="$dict" -artifact_prefix="$work/" -print_final_stats=1 ${TARVO_FUZZ_FLAGS:-} \
    "$work/corpus" "${seeds[@]}"
