#!/usr/bin/env bash
# The window against the common-way Qt tree viewer and against tarvo-dump, on the same
# generated documents, all under the offscreen platform. Prints per document a table of
# medians: seconds to the finishing step (the peers: to the first paint with the model set;
# tarvo-dump: its whole run), peak memory, the window's longest event-loop stall during the
# walk, its open call, when its tree first showed nodes and its indicator frames, and the
# ratios to peer-qt-viewer and to tarvo-dump; then the 1 KB paste.
#
# usage: bench/compare_window.sh [DOCUMENT...]   (default: 10 100 array)
#   a number N is a tarvo-gen document of N MB, "array" a 56 MB document that is one root
#   array of 400 000 records, "string" a 200 MB document that is one string of 200 million
#   characters
# environment: RUNS (default 3), BUILD_DIR (default build-perf), JOBS (default 2),
#              SKIP_BUILD (set: use the programs as built), PEERS_UP_TO_MB (default 200:
#              the Qt viewers are left out above this size, where they take many gigabytes)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-perf}"
runs="${RUNS:-3}"
jobs="${JOBS:-2}"
peers_up_to="${PEERS_UP_TO_MB:-200}"
documents=("$@")
[ ${#documents[@]} -gt 0 ] || documents=(10 100 array)
export QT_QPA_PLATFORM=offscreen LC_ALL=C

if [ -z "${SKIP_BUILD:-}" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_APP=ON \
        -DTARVO_BUILD_BENCH=ON >/dev/null
    nice -n 5 cmake --build "$build" -j"$jobs" \
        --target tarvo-window-bench peer-qt-viewer tarvo-gen tarvo-dump >/dev/null
fi
data="$build/bench-data"
mkdir -p "$data"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# $1 / $2 to two places, or "-" without a $2.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b == "" || b == 0) print "-"; else printf "%.2f", a / b }'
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
    elif [ "$name" = string ]; then
        file="$data/string-200MB.json"
        "$root/bench/string_document.sh" "$file"
    else
        file="$data/gen-${name}mb.json"
        [ -s "$file" ] || "$build/bench/tarvo-gen" "$name" "$file"
    fi
    echo "$file"
}

run_program() {
    case "$1" in
        dump)
            /usr/bin/time -f "%e %M" -o "$scratch/usage" "$build/tools/tarvo-dump" "$2" >/dev/null
            awk '{ printf "seconds=%s peak_mb=%.1f\n", $1, $2 / 1024 }' "$scratch/usage"
            ;;
        window) "$build/bench/tarvo-window-bench" "$2" ;;
        peer-qt) "$build/bench/peer-qt-viewer" "$2" ;;
        peer-qt-standard) "$build/bench/peer-qt-viewer" --standard "$2" ;;
    esac
}

for name in "${documents[@]}"; do
    file="$(document_file "$name")"
    size_mb=$(awk -v b="$(stat -L -c %s "$file")" 'BEGIN { printf "%.0f", b / 1e6 }')
    programs=(window dump)
    [ "$size_mb" -gt "$peers_up_to" ] || programs+=(peer-qt peer-qt-standard)
    for program in "${programs[@]}"; do
        : >"$scratch/$program"
    done
    # Round robin, so a burst of load from elsewhere on the machine hits every program alike.
    for _ in $(seq "$runs"); do
        for program in "${programs[@]}"; do
            if ! run_program "$program" "$file" >>"$scratch/$program" 2>"$scratch/err"; then
                echo "$program failed on $file: $(head -n 3 "$scratch/err")" >&2
            fi
        done
    done
    declare -A seconds peak
    for program in "${programs[@]}"; do
        grep -q seconds= "$scratch/$program" || continue
        seconds[$program]=$(field seconds <"$scratch/$program" | median)
        peak[$program]=$(field peak_mb <"$scratch/$program" | median)
    done
    echo
    echo "== $(basename "$file") ($size_mb MB), medians of $runs runs"
    printf '%-17s %8s %9s %9s %8s %9s %7s %10s %10s %10s\n' program seconds peak_MB stall_ms \
        open_ms first_s frames time/peer mem/peer time/dump
    for program in "${programs[@]}"; do
        if ! grep -q seconds= "$scratch/$program"; then
            printf '%-17s %8s\n' "$program" failed
            continue
        fi
        stall=- open=- first=- frames=-
        if [ "$program" = window ]; then
            stall=$(field stall_ms <"$scratch/$program" | median)
            open=$(field open_ms <"$scratch/$program" | median)
            first=$(field first_node_s <"$scratch/$program" | median)
            frames=$(field frames <"$scratch/$program" | median)
        fi
        printf '%-17s %8s %9s %9s %8s %9s %7s %10s %10s %10s\n' "$program" \
            "${seconds[$program]}" "${peak[$program]}" "$stall" "$open" "$first" "$frames" \
            "$(ratio "${seconds[$program]}" "${seconds[peer-qt]:-}")" \
            "$(ratio "${peak[$program]}" "${peak[peer-qt]:-}")" \
            "$(ratio "${seconds[$program]}" "${seconds[dump]:-}")"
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
