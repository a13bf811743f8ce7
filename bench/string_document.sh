#!/usr/bin/env bash
# Writes to FILE, unless it is there already, a 200 MB JSON document that is one string of
# 200 million characters: {"s":"abcdefghij...."}.
#
# usage: bench/string_document.sh FILE
set -euo pipefail

file="$1"
[ -s "$file" ] && exit 0
awk 'BEGIN {
    piece = "abcdefghij"; for (i = 0; i < 16; ++i) piece = piece piece
    printf "{\"s\":\""
    for (i = 0; i < int(20000000 / 65536); ++i) printf "%s", piece
    for (i = 0; i < 20000000 % 65536; ++i) printf "abcdefghij"
    printf "\"}"
}' >"$file.part"
mv "$file.part" "$file"
