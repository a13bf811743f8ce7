#!/usr/bin/env bash
# tarvo-dump --summary: the summary of records against fixed output for a root array, an
# array at a path, JSON Lines and texts that need escaping; 10,000 generated records against
# figures computed here with awk; the exit statuses and messages of what has no records.
# Usage: tarvo_dump_summary_test.sh TARVO_DUMP
set -u
dump=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# Float texts take the user's decimal separator.
export LC_ALL=C

header=$'path\tpresent\tkinds\tnulls\tmin\tmax\tdistinct\ttop'

# row NAME STATUS EXPECTED_STDOUT EXPECTED_STDERR -- ARGS...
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

cat >"$work/array.json" <<'JSON'
[{"id": 1, "name": "Ann", "user": {"age": 30, "city": null}, "tags": ["a", "b"]},
 {"id": 2, "name": 7, "user": {"age": 41.5}},
 {"id": 3, "name": "Bo", "tags": ["a"], "extra": true},
 {"id": 3, "name": null, "user": {"age": 30, "city": "Oslo"}, "tags": []}]
JSON
row "a root array: missing members, two kinds, nulls, nested objects, an array member" 0 \
    "$header
id	4	integer:4	0	1	3	3	3:2,1:1,2:1
name	4	string:2,integer:1,null:1	1	7	7	3	Ann:1,7:1,Bo:1
user	3	object:3	0			0	
user.age	3	integer:2,float:1	0	30	41.5	2	30:2,41.5:1
user.city	2	null:1,string:1	1	4	4	1	Oslo:1
tags	2	array:2	0			0	
tags[]	2	string:3	0	1	1	2	a:2,b:1
extra	1	bool:1	0			1	-1:1" "" -- --summary "$work/array.json"

cat >"$work/doc.json" <<'JSON'
{"type": "FeatureCollection",
 "features": [{"id": "a", "geometry": {"coordinates": [10.5, 59.9]}},
              {"id": "b", "geometry": {"coordinates": [-3, 40]}}],
 "meta": {"features": [{"no": 1}]}}
JSON
row "the array at a path" 0 \
    "$header
id	2	string:2	0	1	1	2	a:1,b:1
geometry	2	object:2	0			0	
geometry.coordinates	2	array:2	0			0	
geometry.coordinates[]	2	float:2,integer:2	0	-3	59.9	4	10.5:1,59.9:1,-3:1,40:1" "" \
    -- --summary features "$work/doc.json"
row "an array deeper in" 0 "$header
no	1	integer:1	0	1	1	1	1:1" "" -- --summary meta.features "$work/doc.json"

printf '{"a":1}\n{"a":"x\\ty"}\n{"a":tru}\n\n{"b":[1,2]}\n' >"$work/records.jsonl"
lines_out="$header
a	2	integer:1,string:1	0	1	1	2	1:1,x\\ty:1
b	1	array:1	0			0	
b[]	1	integer:2	0	1	2	2	1:1,2:1"
lines_err="tarvo-dump: line 3, position 9: Error parsing boolean value."
row "JSON Lines by the name; a failing line is told" 0 "$lines_out" "$lines_err" \
    -- --summary "$work/records.jsonl"
row "JSON Lines from standard input with --lines" 0 "$lines_out" "$lines_err" \
    -- --lines --summary - <"$work/records.jsonl"

printf '[{"a\\tb\\\\c": "x,y\\nz:w\\r", "n": 1}, {"a\\tb\\\\c": "x,y\\nz:w\\r"}]' >"$work/escapes.json"
row "tabs, line breaks, backslashes and commas written on one line" 0 \
    "$header
a\\tb\\\\c	2	string:2	0	8	8	1	x\\,y\\nz:w\\r:2
n	1	integer:1	0	1	1	1	1:1" "" -- --summary "$work/escapes.json"

long=$(printf '%0250d' 0)
printf '[{"s": "%s"}]' "$long" >"$work/long.json"
row "a long value is cut" 0 "$header
s	1	string:1	0	250	250	1	$(printf '%0200d' 0)…:1" "" -- --summary "$work/long.json"

# 10,000 records, and the figures each member should show worked out from how they are made.
awk 'BEGIN {
    printf "["
    for (i = 0; i < 10000; i++) {
        printf "%s{\"id\": %d, \"group\": \"g%d\"", (i ? "," : ""), i, i % 7
        if (i % 3 == 0) printf ", \"opt\": %s", (i % 2 == 0 ? "null" : i % 100)
        printf "}"
    }
    printf "]"
}' >"$work/many.json"
awk 'BEGIN {
    OFS = "\t"
    print "path", "present", "kinds", "nulls", "min", "max", "distinct", "top"
    print "id", 10000, "integer:10000", 0, 0, 9999, 10000, "0:1,1:1,2:1,3:1,4:1"
    for (i = 0; i < 10000; i++) group[i % 7]++
    top = ""
    for (g = 0; g < 5; g++) top = top (g ? "," : "") "g" g ":" group[g]
    print "group", 10000, "string:10000", 0, 2, 2, 7, top
    present = 0; nulls = 0; n = 0; min = 1e9; max = -1; firstKind = ""
    for (i = 0; i < 10000; i++) {
        if (i % 3) continue
        present++
        if (firstKind == "") firstKind = (i % 2 == 0) ? "null" : "integer"
        if (i % 2 == 0) { nulls++; continue }
        v = i % 100; n++; count[v]++
        if (!(v in first)) { first[v] = n; order[++distinct] = v }
        if (v < min) min = v
        if (v > max) max = v
    }
    # The most common first; among equals, the first met first.
    for (k = 1; k <= distinct; k++) rank[k] = order[k]
    for (k = 1; k <= distinct; k++)
        for (j = k + 1; j <= distinct; j++)
            if (count[rank[j]] > count[rank[k]]) { t = rank[k]; rank[k] = rank[j]; rank[j] = t }
    top = ""
    for (k = 1; k <= 5; k++) top = top (k > 1 ? "," : "") rank[k] ":" count[rank[k]]
    integerFirst = n > nulls || (n == nulls && firstKind == "integer")
    kinds = integerFirst ? "integer:" n ",null:" nulls : "null:" nulls ",integer:" n
    print "opt", present, kinds, nulls, min, max, distinct, top
}' >"$work/many.want"
row "10,000 records against figures worked out apart" 0 "$(cat "$work/many.want")" "" \
    -- --summary "$work/many.json"

row "no array of records at the path" 1 "" "tarvo-dump: No array of records at 'type'" \
    -- --summary type "$work/doc.json"
row "a path that names nothing" 1 "" "tarvo-dump: No array of records at 'nothing'" \
    -- --summary nothing "$work/doc.json"
row "a document whose root is no array" 1 "" \
    "tarvo-dump: The text holds no records: it is no array, and not read as JSON Lines. Give the path of the array to summarise" \
    -- --summary "$work/doc.json"
row "an empty array" 1 "" "tarvo-dump: No array of records at 'a'" \
    -- --summary a - < <(echo '{"a": []}')
row "a document that stops being read: the records before" 2 "$header
a	1	integer:1	0	1	1	1	1:1" \
    "tarvo-dump: Invalid character after parsing property name. Expected ':' but got: }. Path '[1]', line 1, position 17." \
    -- --summary - < <(echo '[{"a": 1}, {"b" }]')
row "a file that cannot be opened" 2 "" \
    "tarvo-dump: Cannot open file \"$work/none.json\". No such file or directory." \
    -- --summary "$work/none.json"
usage=$("$dump" --help | head -n 1)
row "--summary with --tree" 2 "" "$usage" -- --summary --tree "$work/doc.json"
row "--summary with --find" 2 "" "$usage" -- --summary --find x "$work/doc.json"
row "more than a path and a file" 2 "" "$usage" -- --summary a b "$work/doc.json"
row "a path without --summary" 2 "" "$usage" -- features "$work/doc.json"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "All tarvo-dump --summary checks passed."
