#!/usr/bin/env bash
# Runs tarvo-dump as a user would and checks its output and exit status.
# Usage: tarvo_dump_test.sh TARVO_DUMP FIXTURES_DIR VERSION
set -u
dump=$1
fixtures=$2
version=$3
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
    # Whatever goes wrong is said in one line.
    if [ -s "$work/err" ] && { [ "$(wc -l <"$work/err")" -ne 1 ] || [ -n "$(tail -c 1 "$work/err")" ] ||
        tr -d '\n' <"$work/err" | grep -q $'\r'; }; then
        echo "FAIL $name: stderr is not one line:"; od -c "$work/err" | head -10; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

# stderr_is NAME EXPECTED: the whole stderr of the last check, without its line break.
stderr_is() {
    if [ "$(cat "$work/err")" != "$2" ]; then
        echo "FAIL $1: stderr '$(cat "$work/err")', wanted '$2'"; failures=$((failures + 1))
    fi
}

expect() { printf '%s' "$1" >"$work/expected"; echo "$work/expected"; }

check listing 0 "$fixtures/worked_example.listing" "" -- "$fixtures/worked_example.json"
check tree 0 "$fixtures/worked_example.tree" "" -- --tree "$fixtures/worked_example.json"
check stdin 0 "$fixtures/worked_example.listing" "" -- - <"$fixtures/worked_example.json"

# Values as written: numbers and literals as the file writes them, strings and null as read,
# in the listing and the tree, from a UTF-8 and a UTF-16 file alike.
printf '{"n": [-22.936621, 1.5e-7, 0x1F, 12345678901234567890, 7, 1.50],\n "t": true, "f": false, "z": null, "s": "\\u00e9", "o": {"m": NaN}}' >"$work/written.json"
check as-written 0 "$(expect $'n[0] = -22.936621 (float)\nn[1] = 1.5e-7 (float)\nn[2] = 0x1F (integer)\nn[3] = 12345678901234567890 (float)\nn[4] = 7 (integer)\nn[5] = 1.50 (float)\nt = true (bool)\nf = false (bool)\nz = null\ns = \u00e9 (string)\n[o]\nm = NaN (float)\n')" "" -- --as-written "$work/written.json"
iconv -f UTF-8 -t UTF-16 "$work/written.json" >"$work/written16.json"
check as-written-utf16 0 "$work/expected" "" -- --as-written "$work/written16.json"
check as-written-tree 0 "$(expect $'0 JSON\n  2 n[0]:-22.936621 (float)\n  2 n[1]:1.5e-7 (float)\n  2 n[2]:0x1F (integer)\n  2 n[3]:12345678901234567890 (float)\n  2 n[4]:7 (integer)\n  2 n[5]:1.50 (float)\n  2 t:true (bool)\n  2 f:false (bool)\n  3 z:null\n  1 s:\u00e9 (string)\n  0 o\n    2 m:NaN (float)\n')" "" -- --tree --as-written "$work/written.json"
check as-written-default 0 "" "" -- "$work/written.json"
grep -qx 'n\[0\] = -22.9366 (float)' "$work/out" || { echo "FAIL as-written-default: the default look changed"; failures=$((failures + 1)); }

# Arrays as nodes: each array a node counting its elements, empty ones too; the listing
# stays as it is.
check arrays-tree 0 "$fixtures/arrays.tree" "" -- --arrays --tree "$fixtures/arrays.json"
iconv -f UTF-8 -t UTF-16 "$fixtures/arrays.json" >"$work/arrays16.json"
check arrays-tree-utf16 0 "$fixtures/arrays.tree" "" -- --tree --arrays "$work/arrays16.json"
"$dump" "$fixtures/arrays.json" >"$work/plain.listing"
check arrays-listing 0 "$work/plain.listing" "" -- --arrays "$fixtures/arrays.json"
check arrays-written 0 "$(expect $'0 JSON\n  0 n [2]\n    2 [0]:0x1F (integer)\n    2 [1]:true (bool)\n')" "" -- --arrays --tree --as-written "$(printf '{"n":[0x1F,true]}' >"$work/w.json"; echo "$work/w.json")"
check arrays-root 0 "$(expect $'0 JSON [3]\n  2 [0]:1 (integer)\n  0 [1]\n    0 [1].a\n  0 [2] []\n')" "" -- --arrays --tree "$(printf '[1,{"a":{}},[]]' >"$work/r.json"; echo "$work/r.json")"
check arrays-empty-root 0 "$(expect $'0 JSON []\n')" "" -- --arrays --tree "$(printf ' [ ] ' >"$work/e.json"; echo "$work/e.json")"
check arrays-records 0 "$(expect $'0 JSON [2]\n  0 [0]\n    0 a []\n  0 [1] [1]\n    2 [0]:1 (integer)\n')" "" -- --arrays --tree --lines "$(printf '{"a":[]}\n[1]\n' >"$work/l.txt"; echo "$work/l.txt")"
check arrays-broken 1 "$(expect $'0 JSON\n  0 a [2]\n    2 [0]:1 (integer)\n    0 [1] []\n')" "tarvo-dump: " -- --arrays --tree "$(printf '{"a":[1,[]],}} x' >"$work/b.json"; echo "$work/b.json")"
check arrays-with-find 2 "" "usage: " -- --arrays --find x "$fixtures/arrays.json"

printf '{"a":1} x' >"$work/trailing.json"
check reader-error 1 "$(expect $'a = 1 (integer)\n')" "tarvo-dump: " -- "$work/trailing.json"

check missing-file 2 "$(expect '')" "tarvo-dump: Cannot open file \"$work/none.json\"" -- "$work/none.json"

no_mapping="tarvo-dump: No mapping for the Unicode character exists in the target multi-byte code page."

# The message names where the first byte that does not decode lies, counted from 0.
printf '{"a":"\xff"}' >"$work/bad.json"
check invalid-utf8 2 "" "$no_mapping" -- "$work/bad.json"
stderr_is invalid-utf8 "$no_mapping The first invalid byte is at offset 6."
printf '\xef\xbb\xbf["\xc3\xa9", "\xed\xa0\x80"]' >"$work/surrogate.json"
check encoded-surrogate 2 "$(expect '')" "$no_mapping" -- "$work/surrogate.json"
stderr_is encoded-surrogate "$no_mapping The first invalid byte is at offset 11."

# Bytes cut short at the end of the file are invalid like any others: nothing is printed
# from a file that fits in one read.
printf 'c\xf0' >"$work/cut-letter.json"
printf '[1]\xe2' >"$work/cut-document.json"
printf '\xff\xfe[\x001\x00]\x00\x0a' >"$work/odd-utf16le.json"
printf '\xfe\xff\x00[\x001\x00]\x00' >"$work/odd-utf16be.json"
for case in cut-letter:1 cut-document:3 odd-utf16le:8 odd-utf16be:8; do
    name=${case%:*}
    check "$name" 2 "$(expect '')" "$no_mapping" -- "$work/$name.json"
    stderr_is "$name" "$no_mapping The first invalid byte is at offset ${case#*:}."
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

# Line breaks and other control characters from the document are escaped in the message.
printf '{"a\nb":tru}' >"$work/lf-name.json"
check lf-in-path 1 "$(expect '')" "" -- "$work/lf-name.json"
stderr_is lf-in-path "tarvo-dump: Error parsing boolean value. Path 'a\\nb', line 2, position 7."
printf '{"x\r":1 2}' >"$work/cr-name.json"
check cr-in-path 1 "$(expect $'x\r = 1 (integer)\n')" "" -- "$work/cr-name.json"
stderr_is cr-in-path "tarvo-dump: After parsing a value an unexpected character was encountered: 2. Path 'x\\r', line 2, position 5."
printf '[1 \x01]' >"$work/control.json"
check control-character 1 "$(expect $'[0] = 1 (integer)\n')" "" -- "$work/control.json"
stderr_is control-character "tarvo-dump: After parsing a value an unexpected character was encountered: \\u0001. Path '[0]', line 1, position 4."
printf '{"a\tb\xc2\x80\x7f\xe2\x80\xa8\xe2\x80\xa9\xc3\xa9\\\\":tru}' >"$work/controls.json"
check control-characters 1 "$(expect '')" "" -- "$work/controls.json"
stderr_is control-characters "tarvo-dump: Error parsing boolean value. Path 'a\\u0009b\\u0080\\u007f\\u2028\\u2029é\\', line 1, position 18."
mkdir "$work/two
lines"
check lf-in-file-name 2 "$(expect '')" "tarvo-dump: Cannot open file \"$work/two\\nlines/none.json\"" \
    -- "$work/two
lines/none.json"

# Output that cannot be written is an error; a reader that goes away ends the program quietly.
full_device() {
    local name=$1
    shift
    "$dump" "$@" >/dev/full 2>"$work/err"
    local status=$?
    if [ "$status" -ne 2 ] ||
        [ "$(cat "$work/err")" != "tarvo-dump: Cannot write the output. No space left on device." ]; then
        echo "FAIL $name: exit $status, stderr '$(cat "$work/err")'"; failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}
full_device full-device-listing "$fixtures/worked_example.json"
full_device full-device-tree --tree "$fixtures/worked_example.json"
full_device full-device-help --help
full_device full-device-version --version
{ printf '['; for i in $(seq 20000); do printf '{"k":[1,2.5,"s",null,true]},'; done; printf '1]'; } \
    >"$work/long.json"
"$dump" "$work/long.json" 2>"$work/err" | head -c 10 >/dev/null
if [ -s "$work/err" ]; then
    echo "FAIL closed-pipe: stderr '$(cat "$work/err")'"; failures=$((failures + 1))
else
    echo "ok   closed-pipe"
fi

check version 0 "$(expect "tarvo-dump $version"$'\n')" "" -- --version
check help 0 "" "" -- --help
check no-file 2 "" "usage: tarvo-dump" --
check bad-option 2 "" "usage: tarvo-dump" -- --bogus "$fixtures/worked_example.json"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
