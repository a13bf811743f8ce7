#!/usr/bin/env bash
# Starts tarvo as a user would from a terminal where no display can be reached: help, the
# version and a wrong argument are answered all the same, and without a display the program
# says so in one line instead of aborting.
# Usage: tarvo_command_line_test.sh TARVO
set -u
tarvo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME EXPECTED_STATUS STDOUT_PREFIX STDERR_PREFIX STDERR_LINES -- ARGS...
check() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4 want_err_lines=$5
    shift 6
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tarvo" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    local fail=""
    [ "$status" -eq "$want_status" ] || fail="exit $status, wanted $want_status"
    [ "$(head -c ${#want_out} "$work/out")" == "$want_out" ] || fail="stdout: $(cat "$work/out")"
    [ -n "$want_out" ] || [ ! -s "$work/out" ] || fail="stdout not empty: $(cat "$work/out")"
    [ "$(head -c ${#want_err} "$work/err")" == "$want_err" ] || fail="stderr: $(cat "$work/err")"
    [ -n "$want_err" ] || [ ! -s "$work/err" ] || fail="stderr not empty: $(cat "$work/err")"
    if [ -n "$want_err_lines" ] && [ "$(wc -l <"$work/err")" -ne "$want_err_lines" ]; then
        fail="stderr has $(wc -l <"$work/err") lines: $(cat "$work/err")"
    fi
    if [ -n "$fail" ]; then
        echo "FAIL $name: $fail"; failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

check version 0 "tarvo 0.0.1" "" "" -- --version
check help 0 "Usage: tarvo [options] [FILE]" "" "" -- --help
check unknown-option 2 "" "tarvo: Unknown option 'bogus'." "" -- --bogus
check no-display 1 "" "tarvo: cannot open the window: could not connect to display" 1 --
check no-display-with-file 1 "" "tarvo: cannot open the window: " 1 -- "$work/doc.json"

[ "$failures" -eq 0 ]
