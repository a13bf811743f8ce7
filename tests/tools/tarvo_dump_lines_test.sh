#!/usr/bin/env bash
# tarvo-dump reading JSON Lines: records print as the elements of a root array would, a
# failing line is told on stderr and skipped, and the name or --lines says which texts are
# records.
# Usage: tarvo_dump_lines_test.sh TARVO_DUMP
set -u
dump=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {
    local name=$1
    shift
    if "$@"; then
        echo "ok   $name"
    else
        echo "FAIL $name"
        failures=$((failures + 1))
    fi
}

# The same records as lines (with a blank line, CR LF and a byte-order mark) and as an array.
printf '\xef\xbb\xbf{"id":1,"user":{"name":"Ann"}}\r\n\n[1,"two"]\n"three"\n{"id":4,"tags":[]}' \
    >"$work/records.jsonl"
printf '[{"id":1,"user":{"name":"Ann"}},[1,"two"],"three",{"id":4,"tags":[]}]' >"$work/array.json"
cp "$work/records.jsonl" "$work/records.txt"
gzip -c "$work/records.jsonl" >"$work/records.jsonl.gz"
for view in "" --tree; do
    "$dump" $view "$work/array.json" >"$work/want" 2>&1
    "$dump" $view "$work/records.jsonl" >"$work/got" 2>&1
    check "a clean file lists as the array ${view:-listing}" cmp -s "$work/want" "$work/got"
    "$dump" $view "$work/records.jsonl.gz" >"$work/got" 2>&1
    check "compressed, named .jsonl.gz ${view:-listing}" cmp -s "$work/want" "$work/got"
    "$dump" --lines $view - <"$work/records.txt" >"$work/got" 2>&1
    check "standard input with --lines ${view:-listing}" cmp -s "$work/want" "$work/got"
done
"$dump" "$work/records.jsonl" >/dev/null 2>&1
check "every line read exits 0" [ $? -eq 0 ]

# Without the name or --lines, a second line is text after the document.
"$dump" "$work/records.txt" >/dev/null 2>"$work/err"
check "a .txt is one document" [ $? -eq 1 ]
check "which stops after the first" grep -q "Additional text encountered" "$work/err"

printf '{"a":1}\n{"b":2}\n{"c":tru}\n{"d":4}\n5\n' >"$work/third.ndjson"
"$dump" "$work/third.ndjson" >"$work/out" 2>"$work/err"
check "a failing line exits 1" [ $? -eq 1 ]
check "the other records are listed" [ "$(cat "$work/out")" = \
    "$(printf '[[0]]\n[0].a = 1 (integer)\n[[1]]\n[1].b = 2 (integer)\n[[2]]\n[[3]]\n[3].d = 4 (integer)\n[4] = 5 (integer)')" ]
check "stderr names the line" [ "$(cat "$work/err")" = \
    "tarvo-dump: line 3, position 9: Error parsing boolean value." ]

for i in $(seq 1 150); do echo "x$i"; done >"$work/bad.jsonl"
"$dump" "$work/bad.jsonl" >/dev/null 2>"$work/err"
check "many failing lines exit 1" [ $? -eq 1 ]
check "a hundred are told, then how many more" [ "$(wc -l <"$work/err")" -eq 101 ]
check "the last line counts the rest" [ "$(tail -1 "$work/err")" = \
    "tarvo-dump: 50 more lines could not be read" ]

"$dump" --lines --find b "$work/third.ndjson" >"$work/out" 2>"$work/err"
check "find over records" [ "$(cat "$work/out")" = "[1].b = 2 (integer)" ]

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
