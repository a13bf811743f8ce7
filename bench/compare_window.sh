#!/usr/bin/env bash
# The window against the common-way Qt tree viewer, on the same generated documents, all
# under the offscreen platform. Prints per document a table of medians: seconds to the
# finishing step (the peers: to the first paint with the model set), peak memory, the
# window's longest event-loop stall during the walk and its indicator frames, and the
# ratios to peer-qt-viewer; then the 1 KB paste.
#
# usage: bench/compare_window.sh [DOCUMENT...]   (default: 10 100 array)
#   a number N is a tarvo-gen document of N MB, "array" a 56 MB document that is one root
#   array of 400 000 records
# environment: RUNS (default 3), BUILD_DIR (default build-perf), JOBS (default 2),
#              SKIP_BUILD (set: use the programs as built)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-perf}"
runs="${RUNS:-3}"
jobs="${JOBS:-2}"
documents=("$@")
[ ${#documents[@]} -gt 0 ] || documents=(10 100 array)
export QT_QPA_PLATFORM=offscreen LC_ALL=C

if [ -z "${SKIP_BUILD:-}" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_APP=ON \
        -DTARVO_BUILD_BENCH=ON >/dev/null
    nice -n 5 cmake --build "$build" -j"$jobs" \
        --target tarvo-window-bench peer-qt-viewer tarvo-gen >/dev/null
fi
data="$build/bench-data"
mkdir -p "$data"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The value of key $1 in a "key=value ..." line on standard input.
field() {
    tr ' ' '\n' | sed -n "s/^$1=//p"
}

document_file() {
    local name="$1" file
    if [ "$name" = array ]; then
        file="$data/root-array-400k.json"
        [ -s "$file" ] || awk 'BEGIN {
            print "["
            for (i = 0; i < 400000; i++) {
                printf "  {\"id\": %d, \"name\": \"user %d\", \"email\": \"user%d@example.com\", \"score\": %d.5, \"active\": %s, \"tags\": [\"t%d\", \"x\"]}%s\n", \
                    i, i, i, i % 1000, (i % 3 ? "true" : "false"), i % 50, (i < 399999 ? "," : "")
            }
            print "]"
        }' >"$file"
    else
        file="$data/gen-${name}mb.json"
        [ -s "$file" ] || "$build/bench/tarvo-gen" "$name" "$file"
    fi
    echo "$file"
}

programs=(window peer-qt peer-qt-standard)

run_program() {
    case "$1" in
        window) "$build/bench/tarvo-window-bench" "$2" ;;
        peer-qt) "$build/bench/peer-qt-viewer" "$2" ;;
        peer-qt-standard) "$build/bench/peer-qt-viewer" --standard "$2" ;;
    esac
}

for name in "${documents[@]}"; do
    file="$(document_file "$name")"
    size_mb=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.0f", b / 1e6 }')
    for program in "${programs[@]}"; do
        : >"$scratch/$program"
        for _ in $(seq "$runs"); do
            if ! run_program "$program" "$file" >>"$scratch/$program" 2>"$scratch/err"; then
                echo "$program failed on $file: $(head -n 3 "$scratch/err")" >&2
            fi
        done
    done
    declare -A seconds peak
    for program in "${programs[@]}"; do
        seconds[$program]=$(field seconds <"$scratch/$program" | median)
        peak[$program]=$(field peak_mb <"$scratch/$program" | median)
    done
    echo
    echo "== $(basename "$file") ($size_mb MB), medians of $runs runs"
    printf '%-17s %8s %9s %9s %8s %7s %10s %10s\n' program seconds peak_MB stall_ms open_ms \
        frames time/peer mem/peer
    for program in "${programs[@]}"; do
        stall=- open=- frames=-
        if [ "$program" = window ]; then
            stall=$(field stall_ms <"$scratch/$program" | median)
            open=$(field open_ms <"$scratch/$program" | median)
            frames=$(field frames <"$scratch/$program" | median)
        fi
        printf '%-17s %8s %9s %9s %8s %7s %10s %10s\n' "$program" "${seconds[$program]}" \
            "${peak[$program]}" "$stall" "$open" "$frames" \
            "$(awk -v a="${seconds[$program]}" -v b="${seconds[peer-qt]}" 'BEGIN { printf "%.2f", a / b }')" \
            "$(awk -v a="${peak[$program]}" -v b="${peak[peer-qt]}" 'BEGIN { printf "%.2f", a / b }')"
    done
    unset seconds peak
done

echo
echo "== 1 KB paste, loadJson to the finishing step"
: >"$scratch/paste"
for _ in $(seq "$runs"); do
    "$build/bench/tarvo-window-bench" --paste >>"$scratch/paste"
done
echo "first load: $(field first_ms <"$scratch/paste" | median) ms, repeated: $(field median_ms <"$scratch/paste" | median) ms"
