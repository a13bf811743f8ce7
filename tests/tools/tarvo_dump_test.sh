#!/usr/bin/env bash
# Runs tarvo-dump as a user would and checks its output and exit status.
# Usage: tarvo_dump_test.sh TARVO_DUMP FIXTURES_DIR
set -u
dump=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME EXPECTED_STATUS EXPECTED_STDOUT_FILE STDERR_PREFIX -- ARGS...
check() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4
    shift 5
    "$dump" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    if [ "$status" -ne "$want_status" ]; then
        echo "FAIL $name: exit $status, wanted $want_status"; cat "$work/err"; failures=$((failures + 1)); return
    fi
    if [ -n "$want_out" ] && ! cmp -s "$work/out" "$want_out"; then
        echo "FAIL $name: output differs"; diff "$want_out" "$work/out" | head -20; failures=$((failures + 1)); return
    fi
    if [ -n "$want_err" ] && [ "$(head -c ${#want_err} "$work/err")" != "$want_err" ]; then
        echo "FAIL $name: stderr '$(cat "$work/err")' does not begin with '$want_err'"; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

expect() { printf '%s' "$1" >"$work/expected"; echo "$work/expected"; }

check listing 0 "$fixtures/worked_example.listing" "" -- "$fixtures/worked_example.json"
check tree 0 "$fixtures/worked_example.tree" "" -- --tree "$fixtures/worked_example.json"
check stdin 0 "$fixtures/worked_example.listing" "" -- - <"$fixtures/worked_example.json"

printf '{"a":1} x' >"$work/trailing.json"
check reader-error 1 "$(expect $'a = 1 (integer)\n')" "tarvo-dump: " -- "$work/trailing.json"

check missing-file 2 "$(expect '')" "tarvo-dump: Cannot open file \"$work/none.json\"" -- "$work/none.json"

printf '{"a":"\xff"}' >"$work/bad.json"
check invalid-utf8 2 "" \
    "tarvo-dump: No mapping for the Unicode character exists in the target multi-byte code page." \
    -- "$work/bad.json"

# Bytes cut short at the end of the file are invalid like any others: nothing is printed
# from a file that fits in one read.
printf 'c\xf0' >"$work/cut-letter.json"
printf '[1]\xe2' >"$work/cut-document.json"
printf '\xff\xfe[\x001\x00]\x00\x0a' >"$work/odd-utf16le.json"
printf '\xfe\xff\x00[\x001\x00]\x00' >"$work/odd-utf16be.json"
for name in cut-letter cut-document odd-utf16le odd-utf16be; do
    check "$name" 2 "$(expect '')" "tarvo-dump: No mapping for the Unicode character" \
        -- "$work/$name.json"
done

: >"$work/empty.json"
check empty-file 0 "$(expect '')" "" -- "$work/empty.json"
printf '\xef\xbb\xbf' >"$work/bom.json"
check bom-only 0 "$(expect '')" "" -- "$work/bom.json"

# A line break inside a value is written raw; a // comment ends at the line break.
printf '{"s":"a\\nb", // note\n "t":1}' >"$work/breaks.json"
check raw-breaks 0 "$(expect $'s = a\nb (string)\nt = 1 (integer)\n')" "" -- "$work/breaks.json"

# UTF-16 with a lone surrogate in a string: written as U+FFFD.
printf '\xff\xfe[\x00"\x00\x00\xd8"\x00]\x00' >"$work/lone.json"
check lone-surrogate 0 "$(expect $'[0] = \xef\xbf\xbd (string)\n')" "" -- "$work/lone.json"

# Constructor names take "_" and "$" as unquoted member names do.
printf '[new _F$1(1), new F (2)]' >"$work/constructors.json"
check constructor-names 0 "$(expect $'[0][0] = 1 (integer)\n[1][0] = 2 (integer)\n')" "" \
    -- "$work/constructors.json"

check help 0 "" "" -- --help
check no-file 2 "" "usage: tarvo-dump" --
check bad-option 2 "" "usage: tarvo-dump" -- --bogus "$fixtures/worked_example.json"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
