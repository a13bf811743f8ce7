#!/usr/bin/env bash
# Checks what the scripts ask of the machine and how a plain build is configured: a user's
# build and run install and build only what running needs and never turn warnings into
# errors; the test, sanitizer and fuzz scripts do turn them into errors.
# Usage: build_settings_test.sh SOURCE_DIR CMAKE GENERATOR CXX_COMPILER
set -u
source_dir=$1
real_cmake=$2
generator=$3
compiler=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# The scripts run from a copy of the tree's scripts folder, with every command that would
# install, configure, build or run replaced by one that only notes how it was called.
root=$work/root
mkdir -p "$root" "$work/bin"
cp -r "$source_dir/scripts" "$root/"
log=$work/log
stub() {
    printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}
stub dpkg-query 'exit 1'
stub sudo 'exec "$@"'
stub locale 'exit 0'
stub tee 'cat >/dev/null'
stub git 'exit 0'
stub clang-format 'exit 0'
for name in apt-get locale-gen ctest; do
    stub "$name" "echo \"$name \$*\" >>\"$log\""
done
# A build makes the program it was asked for, which then notes that it was started.
stub cmake "echo \"cmake \$*\" >>\"$log\"
if [ \"\$1\" = --build ]; then
    mkdir -p \"\$2/app\"
    printf '#!/bin/sh\necho \"started \$2/app/tarvo\" >>\"$log\"\n' >\"\$2/app/tarvo\"
    chmod +x \"\$2/app/tarvo\"
fi"

# run_script NAME: runs scripts/NAME with the stand-ins and gives what they noted.
run_script() {
    : >"$log"
    (cd "$work" && PATH="$work/bin:$PATH" "$root/scripts/$1" >/dev/null 2>&1) || fail "$1 failed"
    cat "$log"
}

develop_only="libgtest-dev libgmock-dev libbenchmark-dev clang-14 clang-format libclang-rt-14-dev
    xvfb xauth locales desktop-file-utils appstream time libsimdjson-dev rapidjson-dev"

calls=$(run_script run.sh)
installed=$(grep '^apt-get install' <<<"$calls")
for package in build-essential cmake ninja-build qt6-base-dev qt6-svg-dev; do
    grep -qw -- "$package" <<<"$installed" || fail "run.sh does not install $package"
done
for package in $develop_only; do
    grep -qw -- "$package" <<<"$installed" && fail "run.sh installs $package"
done
grep -q '^locale-gen' <<<"$calls" && fail "run.sh generates a locale"
configure=$(grep '^cmake -S' <<<"$calls")
grep -q -- '-DTARVO_BUILD_TESTS=OFF' <<<"$configure" || fail "run.sh configures the tests"
grep -q -- '-DTARVO_BUILD_BENCH=OFF' <<<"$configure" || fail "run.sh configures the benchmarks"
grep -q -- '-DTARVO_WERROR=ON' <<<"$configure" && fail "run.sh turns warnings into errors"
grep -q '^started ' <<<"$calls" || fail "run.sh does not start the program"

for script in test.sh sanitize.sh fuzz.sh; do
    calls=$(run_script "$script")
    grep -qw -- libgtest-dev <<<"$(grep '^apt-get install' <<<"$calls")" ||
        fail "$script does not install the test packages"
    configures=$(grep -c '^cmake -S' <<<"$calls")
    strict=$(grep '^cmake -S' <<<"$calls" | grep -c -- '-DTARVO_WERROR=ON')
    [ "$configures" -gt 0 ] && [ "$strict" -eq "$configures" ] ||
        fail "$script configures $configures build(s), $strict with warnings as errors"
done

# A plain configuration warns but does not stop at a warning; the option makes it stop.
# compile_commands: the flags each of our files is compiled with.
flags_of() {
    "$real_cmake" -S "$source_dir" -B "$work/$1" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
        -DTARVO_BUILD_APP=OFF -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF "${@:2}" \
        >"$work/$1.log" 2>&1 || { fail "configure $1: $(tail -5 "$work/$1.log")"; return; }
    grep '"command": .*tarvo_dump\.cpp' "$work/$1/compile_commands.json"
}
plain=$(flags_of plain)
grep -q -- '-Wall' <<<"$plain" || fail "a plain build does not warn"
grep -q -- '-Werror' <<<"$plain" && fail "a plain build turns warnings into errors"
grep -q -- '-Werror' <<<"$(flags_of strict -DTARVO_WERROR=ON)" ||
    fail "TARVO_WERROR=ON does not turn warnings into errors"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok   build settings"
