#!/usr/bin/env bash
# Feeds tarvo-dump hostile documents and checks that each ends as it should, promptly and
# within a memory bound, however deep or odd it is.
# Usage: hostile_inputs_test.sh TARVO_DUMP
set -u
dump=$1
seconds=60
max_kb=$((256 * 1024))  # peak resident memory allowed, with room for sanitizer builds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passes=0

repeat() { head -c "$(($2 * ${#1}))" < <(yes "$1" | tr -d '\n'); }

# check NAME EXPECTED_STATUS STDERR_PREFIX FILE [OPTION...]
check() {
    local name=$1 want_status=$2 want_err=$3 file=$4
    shift 4
    timeout -s KILL "$seconds" /usr/bin/time -f '%M' -o "$work/rss" "$dump" "$@" "$file" \
        >/dev/null 2>"$work/err"
    local status=$? kb
    kb=$(tail -n 1 "$work/rss")
    if [ "$status" -ne "$want_status" ]; then
        echo "FAIL $name: exit $status, wanted $want_status: $(head -c 300 "$work/err")"
        failures=$((failures + 1))
    elif [ "$(head -c ${#want_err} "$work/err")" != "$want_err" ]; then
        echo "FAIL $name: stderr '$(head -c 300 "$work/err")' does not begin with '$want_err'"
        failures=$((failures + 1))
    elif ! [ "$kb" -le "$max_kb" ] 2>/dev/null; then
        echo "FAIL $name: peak memory '$kb' kB"
        failures=$((failures + 1))
    else
        echo "ok   $name (${kb} kB)"
        passes=$((passes + 1))
    fi
}

budget="tarvo-dump: The document is too large to show"

repeat '[' 1000000 >"$work/arrays.json"
check million-arrays 0 "" "$work/arrays.json"

# Quiet end or not, the captions of a million nested objects would pass the budget.
repeat '{"a":' 1000000 >"$work/objects.json"
check million-objects 1 "$budget" "$work/objects.json"

{ repeat '{"a":' 30000; printf 1; repeat '}' 30000; } >"$work/captions.json"
check caption-budget 1 "$budget" "$work/captions.json"

# The summary keeps no captions, but its member paths would grow as the captions do.
{ printf '['; repeat '{"a":' 1000000; } >"$work/record.json"
check summary-member-paths 2 "tarvo-dump: The records have too many different members" \
    "$work/record.json" --summary

repeat '{' 1000000 >"$work/braces.json"
check million-braces 1 "tarvo-dump: Invalid property identifier character" "$work/braces.json"

{ printf '\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR'; repeat $'\xff\xd8' 100000; } >"$work/binary.json"
check binary 2 "tarvo-dump: No mapping for the Unicode character" "$work/binary.json"

check dev-null 0 "" /dev/null

# Standard input from a pipe, cut off inside the document: a quiet end.
{ printf '['; repeat '{"k":[1,2.5,"s",null,true]},' 20000; } >"$work/cut.json"
timeout -s KILL "$seconds" "$dump" - <"$work/cut.json" >"$work/out" 2>"$work/err"
status=$?
lines=$(wc -l <"$work/out")
if [ "$status" -ne 0 ] || [ "$lines" -ne 120000 ]; then
    echo "FAIL stdin-cut: exit $status, $lines lines"; failures=$((failures + 1))
else
    echo "ok   stdin-cut"
    passes=$((passes + 1))
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
