#!/usr/bin/env bash
# Side by side on the same generated documents: tarvo-dump, our simdjson and RapidJSON
# "path = value" programs, gron and jq. Prints per document a table of median wall time and
# CPU time (user + system, less disturbed by other load on the machine), throughput, peak
# memory, both times relative to the simdjson program and the CPU time relative to the
# RapidJSON one.
#
# usage: bench/compare.sh [DOCUMENT...]        (default: 10 100)
#   a number N is a generated document of N MB, "string" a 200 MB document that is one
#   string of 200 million characters
# environment: RUNS (default 3), BUILD_DIR (default build-bench), JOBS (default 2),
#              SEED (default 1), SLOW_RUNS_FROM_MB (default 100: gron and jq run once
#              from this size on, they take minutes), SLOW_UP_TO_MB (default 200: gron
#              and jq are left out above this size, where they take many gigabytes)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
runs="${RUNS:-3}"
jobs="${JOBS:-2}"
seed="${SEED:-1}"
slow_from="${SLOW_RUNS_FROM_MB:-100}"
slow_up_to="${SLOW_UP_TO_MB:-200}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 100)

# What the comparison needs beyond the build's own dependencies: the peers' libraries and
# the tools it runs.
bench_deps() {
    local missing=()
    for package in libsimdjson-dev rapidjson-dev; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    command -v gron >/dev/null || missing+=(gron)
    command -v jq >/dev/null || missing+=(jq)
    [ -x /usr/bin/time ] || missing+=(time)
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build_tools() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_APP=OFF \
        >/dev/null
    local targets=(tarvo-dump tarvo-gen)
    for peer in peer-simdjson peer-rapidjson; do
        if ninja -C "$build" -t targets all 2>/dev/null | grep -q "^$peer:"; then
            targets+=("$peer")
        fi
    done
    nice -n 5 cmake --build "$build" -j"$jobs" --target "${targets[@]}"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

bench_deps
build_tools
data="$build/bench-data"
mkdir -p "$data"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

names=(tarvo-dump peer-simdjson)
[ -x "$build/bench/peer-rapidjson" ] && names+=(peer-rapidjson)
names+=(gron jq)

# Runs tool $1 on file $2 once; appends "wall-seconds user-seconds system-seconds
# peak-kilobytes" to $scratch/$1, or "failed".
run_once() {
    local name="$1" file="$2" start end
    local -a command
    case "$name" in
        jq) command=(jq -c 'paths(scalars) as $p | [$p, getpath($p)]') ;;
        gron) command=(gron) ;;
        launch) command=(true) ;;
        tarvo-dump) command=("$build/tools/tarvo-dump") ;;
        *) command=("$build/bench/$name") ;;
    esac
    start=$(date +%s%N)
    if /usr/bin/time -f "%U %S %M" -o "$scratch/usage" "${command[@]}" "$file" >/dev/null \
        2>"$scratch/err"; then
        end=$(date +%s%N)
        echo "$(( (end - start) / 1000 ))e-6 $(tail -n 1 "$scratch/usage")" >>"$scratch/$name"
    else
        echo "failed" >>"$scratch/$name"
        echo "$name failed on $file: $(head -n 3 "$scratch/err")" >&2
    fi
}

for document in "${sizes[@]}"; do
    if [ "$document" = string ]; then
        file="$data/string-200MB.json"
        "$root/bench/string_document.sh" "$file"
    else
        file="$data/doc-${document}MB-seed$seed.json"
        if [ ! -s "$file" ]; then
            "$build/bench/tarvo-gen" --seed "$seed" "$document" "$file.part" 2>"$file.stats"
            mv "$file.part" "$file"
        fi
    fi
    bytes=$(stat -L -c %s "$file")
    size=$(( bytes / 1000000 ))
    rm -f "$scratch"/peer-* "$scratch"/tarvo-dump "$scratch"/gron "$scratch"/jq "$scratch"/launch
    # Round robin, so a burst of load from elsewhere on the machine hits every tool alike.
    # "launch" starts a program that does nothing: its time, taken off every wall time, is
    # what starting a process costs here (tens of milliseconds on a busy virtual machine).
    for ((run = 1; run <= runs; run++)); do
        for name in launch "${names[@]}"; do
            if [[ ( $name == gron || $name == jq ) &&
                ( $size -gt $slow_up_to || ( $size -ge $slow_from && $run -gt 1 ) ) ]]; then
                continue
            fi
            run_once "$name" "$file"
        done
    done

    echo
    echo "Document: $file, median of $runs runs (gron and jq: 1 from ${slow_from} MB, none above ${slow_up_to} MB)"
    cat "$file.stats" 2>/dev/null || echo "$bytes bytes"
    launch=$(awk '{ print $1 }' "$scratch/launch" | median)
    awk -v launch="$launch" 'BEGIN { printf "wall times less %.3f s for starting a process\n", launch }'
    printf '%-16s %9s %9s %9s %12s %10s %10s %10s\n' tool "wall s" "cpu s" "MB/s" \
        "peak RSS MB" "wall/simd" "cpu/simd" "cpu/rapid"
    wall_ref=""
    cpu_ref=""
    rapid_ref=""
    if ! grep -q failed "$scratch/peer-simdjson"; then
        wall_ref=$(awk -v launch="$launch" '{ print $1 - launch }' "$scratch/peer-simdjson" | median)
        cpu_ref=$(awk '{ print $2 + $3 }' "$scratch/peer-simdjson" | median)
    fi
    if [ -s "$scratch/peer-rapidjson" ] && ! grep -q failed "$scratch/peer-rapidjson"; then
        rapid_ref=$(awk '{ print $2 + $3 }' "$scratch/peer-rapidjson" | median)
    fi
    for name in "${names[@]}"; do
        if [ ! -s "$scratch/$name" ]; then
            printf '%-16s %9s\n' "$name" "not run"
            continue
        fi
        if grep -q failed "$scratch/$name"; then
            printf '%-16s %9s\n' "$name" failed
            continue
        fi
        wall=$(awk -v launch="$launch" '{ print $1 - launch }' "$scratch/$name" | median)
        cpu=$(awk '{ print $2 + $3 }' "$scratch/$name" | median)
        rss=$(awk '{ print $4 }' "$scratch/$name" | sort -g | tail -n 1)
        awk -v name="$name" -v wall="$wall" -v cpu="$cpu" -v rss="$rss" -v bytes="$bytes" \
            -v wall_ref="$wall_ref" -v cpu_ref="$cpu_ref" -v rapid_ref="$rapid_ref" 'BEGIN {
                ratio(wall, wall_ref); wall_ratio = r; ratio(cpu, cpu_ref); cpu_ratio = r
                ratio(cpu, rapid_ref); rapid_ratio = r
                printf "%-16s %9.3f %9.2f %9.1f %12.1f %10s %10s %10s\n", name, wall, cpu,
                    bytes / 1e6 / wall, rss / 1024, wall_ratio, cpu_ratio, rapid_ratio
            }
            function ratio(value, reference) { r = (reference == "" || reference == 0) ? "-" : sprintf("%.2f", value / reference) }'
    done
done
