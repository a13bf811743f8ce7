#!/usr/bin/env bash
# tarvo-dump --csv: records as CSV against fixed output for a root array, an array at a path,
# JSON Lines, standard input plain and compressed, and a text that ends early; the exit
# statuses and messages of what has no records.
# Usage: tarvo_dump_csv_test.sh TARVO_DUMP
set -u
dump=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME STATUS EXPECTED_STDOUT EXPECTED_STDERR -- ARGS...: stdout compared byte for byte.
check() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4
    shift 5
    "$dump" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    local err
    err=$(cat "$work/err")
    if [ "$status" -ne "$want_status" ] || ! cmp -s "$work/out" <(printf '%s' "$want_out") ||
        [ "$err" != "$want_err" ]; then
        echo "FAIL $name: exit $status (wanted $want_status)"
        diff <(printf '%s' "$want_out" | od -c) <(od -c "$work/out") | head -20
        [ "$err" = "$want_err" ] || echo "stderr '$err', wanted '$want_err'"
        failures=$((failures + 1))
        return
    fi
    echo "ok   $name"
}

# A missing member, a member of two kinds, nulls, nested objects, an array member, numbers
# as written and texts that need quoting.
cat >"$work/array.json" <<'JSON'
[{"id": 1, "name": "Ann", "user": {"age": 30, "city": null}, "tags": ["a", "b"]},
 {"id": 2, "name": 7, "user": {"age": 41.50}},
 {"id": 3, "name": "Bo, \"B\"", "tags": [], "extra": true},
 {"id": 0x4, "name": null, "user": {"age": 30, "city": "Oslo"}, "tags": [{"k": 1e3}]}]
JSON
csv=$'id,name,user.age,user.city,tags,extra\r
1,Ann,30,null,"[""a"",""b""]",\r
2,7,41.50,,,\r
3,"Bo, ""B""",,,[],true\r
0x4,null,30,Oslo,"[{""k"":1e3}]",\r
'
check "root array" 0 "$csv" "" -- --csv "$work/array.json"
check "standard input" 0 "$csv" "" -- --csv - <"$work/array.json"
gzip -c "$work/array.json" >"$work/array.json.gz"
check "compressed standard input" 0 "$csv" "" -- --csv - <"$work/array.json.gz"
iconv -f UTF-8 -t UTF-16 "$work/array.json" >"$work/array16.json"
check "UTF-16" 0 "$csv" "" -- --csv "$work/array16.json"

printf '{"meta": [{"x": 1}], "features": [{"p": {"n": "a"}}, {"p": {"n": "b"}, "q": 1}]}' >"$work/doc.json"
check "an array at a path" 0 $'p.n,q\r\na,\r\nb,1\r\n' "" -- --csv features "$work/doc.json"

printf '{"a":1}\n\n{"b":[1,2]}\n{"a":\n' >"$work/lines.jsonl"
check "JSON Lines" 0 $'a,b\r\n1,\r\n,"[1,2]"\r\n,\r\n' \
    "tarvo-dump: line 4, position 5: Unexpected end of line while reading the record." \
    -- --csv "$work/lines.jsonl"

printf '[{"a":1},{"a":2}, x' >"$work/cut.json"
check "a text that fails keeps the records before" 2 $'a\r\n1\r\n2\r\n' \
    "tarvo-dump: Unexpected character encountered while parsing value: x. Path '[1]', line 1, position 19." \
    -- --csv "$work/cut.json"

check "a path that names no array" 1 "" "tarvo-dump: No array of records at 'meta.x'" \
    -- --csv meta.x "$work/doc.json"
check "a root that is no array" 1 "" \
    "tarvo-dump: The text holds no records: it is no array, and not read as JSON Lines. Give the path of the array to export" \
    -- --csv "$work/doc.json"
check "a missing file" 2 "" "tarvo-dump: Cannot open file \"$work/none.json\". No such file or directory." \
    -- --csv "$work/none.json"

usage=$("$dump" --help | head -n 1)
check "--csv with --tree" 2 "" "$usage" -- --csv --tree "$work/doc.json"
check "--csv with --summary" 2 "" "$usage" -- --csv --summary "$work/doc.json"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
