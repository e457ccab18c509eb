#!/bin/sh
# Airhost on a game folder whose display module was cut short, is empty or is missing: each time it
# says why the module cannot be loaded and ends the run with 1, never killed by a signal.
# Usage: cut_module_test.sh AIRHOST MODULE WORK_FOLDER
AIRHOST=$1
MODULE=$2
WORK=$3
fail() {
    echo "FAIL: $*" >&2
    cat "$WORK/stderr.txt" >&2
    exit 1
}
rm -rf "$WORK"
mkdir -p "$WORK" || exit 1
printf '[Airhost]\r\nWindowWidth=320\r\nWindowHeight=240\r\n\r\n[Modules]\r\nModule001=Surfacedev\r\n' >"$WORK/Airhost.ini"
for length in 400000 1024 0 missing; do
    rm -f "$WORK/Surfacedev.so"
    if [ "$length" = missing ]; then
        reason="Surfacedev.so: not found"
    else
        head -c "$length" "$MODULE" >"$WORK/Surfacedev.so"
        reason="cut short"
        [ "$length" -lt 64 ] && reason="file too short"
    fi
    "$AIRHOST" --headless --frames 3 --game "$WORK" 2>"$WORK/stderr.txt"
    status=$?
    [ $status -lt 128 ] || fail "$length bytes: ended by signal $((status - 128))"
    [ $status -eq 1 ] || fail "$length bytes: exit code $status, not 1"
    grep -q "Airhost: the module Surfacedev cannot be loaded: .*$reason" "$WORK/stderr.txt" ||
        fail "$length bytes: no reason given"
    grep -q "Airhost: no module is loaded" "$WORK/stderr.txt" || fail "$length bytes: no word of running without modules"
done
rm -rf "$WORK"
echo "cut, empty and missing modules refused with their reasons"
