#!/usr/bin/env bash
# tarvo-dump --find: each find option against fixed output, the exit status as grep's, and
# invalid patterns and usage.
# Usage: tarvo_dump_find_test.sh TARVO_DUMP
set -u
dump=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

doc=$work/doc.json
cat >"$doc" <<'JSON'
{"data": {"flexbox": {"name": "Flex box", "links": ["https://flexbox.dev", {"title": "Grid"}]},
 "count": 42}, "Flexbox": "flexboxes", "a.b": {"c": "x"}}
JSON

# row NAME STATUS EXPECTED_STDOUT EXPECTED_STDERR -- ARGS... (the document is the last argument)
row() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4
    shift 5
    "$dump" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    local out err
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    if [ "$status" -ne "$want_status" ] || [ "$out" != "$want_out" ] || [ "$err" != "$want_err" ]; then
        echo "FAIL $name: exit $status (wanted $want_status)"
        diff <(printf '%s\n' "$want_out") <(printf '%s\n' "$out") | head -20
        [ "$err" = "$want_err" ] || echo "stderr '$err', wanted '$want_err'"
        failures=$((failures + 1))
        return
    fi
    echo "ok   $name"
}

row "both is the caption: an object's whole path" 0 \
    $'[data.flexbox]\ndata.flexbox.links[0] = https://flexbox.dev (string)\n[data.flexbox.links[1]]\nFlexbox = flexboxes (string)' \
    "" -- --find flexbox "$doc"
row "names: an object's is the last step of its path" 0 \
    $'[data.flexbox]\nFlexbox = flexboxes (string)' "" -- --find flexbox --names "$doc"
row "values" 0 \
    $'data.flexbox.links[0] = https://flexbox.dev (string)\nFlexbox = flexboxes (string)' \
    "" -- --find FLEXBOX --values "$doc"
row "names and values both" 0 \
    $'[data.flexbox]\ndata.flexbox.links[0] = https://flexbox.dev (string)\n[data.flexbox.links[1]]\nFlexbox = flexboxes (string)' \
    "" -- --names --values --find flexbox "$doc"
row "kind suffixes are in captions only" 1 "" "" -- --find "(integer)" --values "$doc"
row "match case" 0 $'Flexbox = flexboxes (string)' "" -- --find Flexbox --case "$doc"
row "whole word" 0 $'data.flexbox.name = Flex box (string)' "" -- --find flex --word "$doc"
row "whole word, match case, a name under a dotted one" 0 $'a.b.c = x (string)' "" \
    -- --find c --names --case --word "$doc"
row "regular expression over names" 0 \
    $'data.flexbox.links[0] = https://flexbox.dev (string)\n[data.flexbox.links[1]]' "" \
    -- --regex --names --find '^links\[\d\]$' "$doc"
row "regular expression over values" 0 $'data.count = 42 (integer)' "" \
    -- --find '^\d+$' --regex --values "$doc"
row "regular expression, whole word" 0 \
    $'data.flexbox.name = Flex box (string)\ndata.flexbox.links[0] = https://flexbox.dev (string)\nFlexbox = flexboxes (string)' \
    "" -- --find 'flex\w*' --regex --word --values "$doc"
row "a literal text's signs stand for themselves" 0 $'[data.flexbox.links[1]]' "" \
    -- --find 'links[1]' --case "$doc"
row "nothing found" 1 "" "" -- --find zzz "$doc"
row "an invalid pattern" 2 "" \
    "tarvo-dump: Invalid regular expression at offset 3: missing closing parenthesis" \
    -- --find 'ab(' --regex "$doc"
row "standard input" 0 $'b = Oslo (string)' "" -- --find oslo --values - < <(echo '{"a": 1, "b": "Oslo"}')
row "a document that stops being read" 2 $'a = 1 (integer)' \
    "tarvo-dump: Unexpected character encountered while parsing value: }. Path 'b', line 1, position 15." \
    -- --find 1 - < <(echo '{"a": 1, "b": }')
usage=$("$dump" --help | head -n 1)
row "an option without --find" 2 "" "$usage" -- --names "$doc"
row "--find with --tree" 2 "" "$usage" -- --find x --tree "$doc"
row "--find without its text" 2 "" "$usage" -- "$doc" --find

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "All tarvo-dump --find checks passed."
