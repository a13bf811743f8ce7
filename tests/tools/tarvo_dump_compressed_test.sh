#!/usr/bin/env bash
# Runs tarvo-dump on compressed files, made here with the compressors' own command-line
# tools, and checks that each reads as the plain file does, and that damaged or cut-short
# data is reported in one line with exit status 2.
# Usage: tarvo_dump_compressed_test.sh TARVO_DUMP FIXTURES_DIR
set -u
dump=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

# run NAME EXPECTED_STATUS ARGS...: runs tarvo-dump to $work/out and $work/err and checks
# the status, and that stderr is empty or one line.
run() {
    local name=$1 want_status=$2
    shift 2
    "$dump" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    if [ "$status" -ne "$want_status" ]; then
        fail "$name: exit $status, wanted $want_status: $(cat "$work/err")"
        return 1
    fi
    if [ -s "$work/err" ] && [ "$(wc -l <"$work/err")" -ne 1 ]; then
        fail "$name: stderr is not one line: $(cat "$work/err")"
        return 1
    fi
    return 0
}

# same_as NAME EXPECTED_FILE ARGS...: exit 0, nothing on stderr, stdout as the file.
same_as() {
    local name=$1 want=$2
    shift 2
    run "$name" 0 "$@" || return
    if [ -s "$work/err" ]; then
        fail "$name: stderr '$(cat "$work/err")'"
    elif ! cmp -s "$work/out" "$want"; then
        fail "$name: output differs"
    else
        echo "ok   $name"
    fi
}

# fails_with NAME STDERR_PATTERN ARGS...: exit 2, stderr one line matching the pattern.
fails_with() {
    local name=$1 pattern=$2
    shift 2
    run "$name" 2 "$@" || return
    # shellcheck disable=SC2053
    if [[ $(cat "$work/err") != $pattern ]]; then
        fail "$name: stderr '$(cat "$work/err")' is not '$pattern'"
    else
        echo "ok   $name"
    fi
}

# A document of several hundred kilobytes, more than one block of any reader, with text
# beyond ASCII.
doc=$work/doc.json
{
    printf '{"items": [\n'
    for i in $(seq 3000); do
        printf '  {"id": %d, "name": "caf\xc3\xa9 \xe2\x82\xac %d", "ok": true, "v": [1.5, null, "x"]},\n' "$i" "$i"
    done
    printf '  {"last": "\xf0\x9f\x98\x80"}\n]}\n'
} >"$doc"
"$dump" "$doc" >"$work/doc.listing" || fail "plain listing"
"$dump" --tree "$doc" >"$work/doc.tree" || fail "plain tree"
half=$(($(stat -c %s "$doc") / 2))
head -c "$half" "$doc" >"$work/first-half"
tail -c +"$((half + 1))" "$doc" >"$work/second-half"

# format:extension:compressor
formats="gzip:gz:gzip zstd:zst:zstd xz:xz:xz bzip2:bz2:bzip2"
for entry in $formats; do
    IFS=: read -r name ext tool <<<"$entry"
    file=$work/doc.json.$ext
    $tool -qc "$doc" >"$file"
    same_as "$name-listing" "$work/doc.listing" "$file"
    same_as "$name-tree" "$work/doc.tree" --tree "$file"
    same_as "$name-stdin" "$work/doc.listing" - <"$file"
    same_as "$name-small" "$fixtures/worked_example.listing" \
        <($tool -qc "$fixtures/worked_example.json")

    # Parallel compressors write members (frames, streams) one after the other.
    { $tool -qc "$work/first-half"; $tool -qc "$work/second-half"; } >"$work/two.json.$ext"
    same_as "$name-two-members" "$work/doc.listing" "$work/two.json.$ext"

    $tool -qc </dev/null >"$work/empty-text.json.$ext"
    same_as "$name-empty-text" /dev/null "$work/empty-text.json.$ext"

    size=$(stat -c %s "$file")
    head -c "$((size / 2))" "$file" >"$work/cut.json.$ext"
    fails_with "$name-cut-short" \
        "tarvo-dump: Cannot decompress file \"$work/cut.json.$ext\". The $name data ends early." \
        "$work/cut.json.$ext"
    # The last byte gone: the data's end, whatever it holds, is missing.
    head -c "$((size - 1))" "$file" >"$work/no-last.json.$ext"
    fails_with "$name-last-byte-missing" \
        "tarvo-dump: Cannot decompress file \"$work/no-last.json.$ext\". The $name data ends early." \
        "$work/no-last.json.$ext"

    cp "$file" "$work/damaged.json.$ext"
    printf '\x55\xaa\x55\xaa\x55\xaa\x55\xaa\x55\xaa\x55\xaa\x55\xaa\x55\xaa' |
        dd of="$work/damaged.json.$ext" bs=1 seek="$((size / 2))" conv=notrunc status=none
    fails_with "$name-damaged" \
        "tarvo-dump: Cannot decompress file \"$work/damaged.json.$ext\". The $name data is damaged at byte [0-9]*." \
        "$work/damaged.json.$ext"

    # What follows the data must be another member.
    { cat "$file"; printf 'not compressed'; } >"$work/trailing.json.$ext"
    fails_with "$name-trailing-bytes" \
        "tarvo-dump: Cannot decompress file \"$work/trailing.json.$ext\". The $name data is damaged at byte [0-9]*." \
        "$work/trailing.json.$ext"

    # Decompressed, the bytes are checked as a plain file's are.
    printf '{"a":"\xff"}' | $tool -qc >"$work/not-text.json.$ext"
    fails_with "$name-not-text" \
        "tarvo-dump: No mapping for the Unicode character exists in the target multi-byte code page. The first invalid byte is at offset 6." \
        "$work/not-text.json.$ext"
done

# pzstd writes a skippable frame before each frame it writes.
pzstd -q -p 2 -c "$doc" >"$work/doc.json.pzst"
same_as pzstd-listing "$work/doc.listing" "$work/doc.json.pzst"
same_as pzstd-stdin "$work/doc.listing" - <"$work/doc.json.pzst"
# Text that starts as a skippable frame's header does, with no frame after it, is text.
printf '[*M\x18["asd]' >"$work/skippable-like.json"
run skippable-like-text 1 "$work/skippable-like.json" && echo "ok   skippable-like-text"
run skippable-like-text-stdin 1 - <"$work/skippable-like.json" &&
    echo "ok   skippable-like-text-stdin"

# The name says nothing: the first bytes tell.
cp "$doc" "$work/plain.json.gz"
same_as plain-named-gz "$work/doc.listing" "$work/plain.json.gz"
gzip -c "$doc" >"$work/gzip-named.json"
same_as gzip-named-json "$work/doc.listing" "$work/gzip-named.json"
: >"$work/empty.json.gz"
same_as empty-gz /dev/null "$work/empty.json.gz"
# Text that starts as bzip2's mark does is still text.
printf 'BZh9 is no JSON' >"$work/bzh.json"
run bzip2-mark-as-text 1 "$work/bzh.json" && echo "ok   bzip2-mark-as-text"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
