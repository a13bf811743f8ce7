#!/usr/bin/env bash
# Runs tarvo-dump over every JSONTestSuite parsing case: each y_ file loads completely
# (exit 0); no file ends by a signal, runs past the time limit or past the memory bound.
# Usage: json_test_suite_test.sh TARVO_DUMP SUITE_DIR
set -u
dump=$1
suite=$2
seconds=5
max_kb=$((512 * 1024))  # peak resident memory allowed, generous for sanitizer builds

if [ ! -d "$suite" ]; then
    echo "FAIL: no JSONTestSuite at $suite"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0 files=0 peak_kb=0 peak_file=""
declare -A statuses
for file in "$suite"/*.json; do
    name=$(basename "$file")
    files=$((files + 1))
    timeout -s KILL "$seconds" /usr/bin/time -f '%M' -o "$work/rss" "$dump" "$file" \
        >/dev/null 2>"$work/err"
    status=$?
    kb=$(tail -n 1 "$work/rss" 2>/dev/null)
    case "$kb" in '' | *[!0-9]*) kb=0 ;; esac
    if [ "$kb" -gt "$peak_kb" ]; then peak_kb=$kb peak_file=$name; fi
    statuses["${name:0:1} exit $status"]=$((${statuses["${name:0:1} exit $status"]:-0} + 1))
    if [ "$status" -eq 137 ]; then
        echo "FAIL $name: killed after ${seconds}s"; failures=$((failures + 1))
    elif [ "$status" -gt 2 ]; then
        echo "FAIL $name: exit $status"; head -c 500 "$work/err"; failures=$((failures + 1))
    elif [ "${name:0:2}" = "y_" ] && [ "$status" -ne 0 ]; then
        echo "FAIL $name: a valid document ended with exit $status: $(head -c 300 "$work/err")"
        failures=$((failures + 1))
    elif [ "$kb" -gt "$max_kb" ]; then
        echo "FAIL $name: peak memory ${kb} kB"; failures=$((failures + 1))
    fi
done

echo "JSONTestSuite: $files files; peak memory ${peak_kb} kB ($peak_file)"
for key in "${!statuses[@]}"; do echo "  $key: ${statuses[$key]}"; done | sort
echo "$((files - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
