#!/usr/bin/env bash
# "qvcheck debug" ended by a signal while a watch's call runs (a timeout's SIGTERM, Ctrl+C, a closed terminal) ends
# gdb and the program with it: neither is left running, also when gdb would not see the end of its input.
# Usage: debug-ends-with-signal.sh QVCHECK FIXTURES
set -u
# Each job in a group of its own: a job of a shell without one ignores SIGINT.
set -m
qvcheck=$1 fixtures=$(cd "$2" && pwd) || exit 1
tmp=$(mktemp -d)
# "gdb" is one that never sees the end of its input.
QV_GDB=$(command -v gdb) || exit 1
export QV_GDB
mkdir "$tmp/bin" && ln -s "$fixtures/debug/deaf-gdb.sh" "$tmp/bin/gdb" || exit 1
export PATH="$tmp/bin:$PATH"
left=()
# Whatever is left is ended here, so that a failure leaves nothing behind either.
trap 'for pid in "${left[@]}"; do kill -KILL "$pid" 2>/dev/null; done; rm -rf "$tmp"' EXIT
cp "$fixtures/debug/calls.c" "$tmp/calls.c" && gcc -g -o "$tmp/calls" "$tmp/calls.c" || exit 1
printf 'bound 3600000\nbreak calls.c 35\nrun\nwatch spin()\n' > "$tmp/hang.script"

# The state letter of a process; empty when it has gone.
state() { sed -n 's/^[0-9]* (.*) \(.\) .*/\1/p' "/proc/$1/stat" 2>/dev/null; }
# The processes whose parent is $1.
children() { pgrep -P "$1"; }
# Gone, or ended and waiting for its parent to collect it.
gone() { local s; s=$(state "$1"); [ -z "$s" ] || [ "$s" = Z ]; }

for signal in TERM INT HUP; do
    status=0
    "$qvcheck" debug "$tmp/calls" "$tmp/hang.script" > "$tmp/out" 2>&1 &
    checker=$!
    # Once the call runs: gdb's child runs the program, and it runs (R) instead of being held stopped by gdb.
    gdb= program=
    deadline=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$deadline" ]; do
        for gdb in $(children "$checker"); do
            for program in $(children "$gdb"); do
                [ "$(readlink "/proc/$program/exe")" = "$tmp/calls" ] && [ "$(state "$program")" = R ] && break 3
            done
        done
        gdb= program=
        sleep 0.05
    done
    if [ -z "$program" ]; then
        echo "SIG$signal: the call never ran"
        cat "$tmp/out"
        for gdb in $(children "$checker"); do left+=("$gdb" $(children "$gdb")); done
        kill -KILL "$checker"
        exit 1
    fi
    left+=("$gdb" "$program")
    kill "-$signal" "$checker"
    wait "$checker"
    code=$?
    want=$((128 + $(kill -l "$signal")))
    [ "$code" = "$want" ] || { echo "SIG$signal: qvcheck ended with $code, expected $want"; status=1; }
    deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ] && ! { gone "$gdb" && gone "$program"; }; do
        sleep 0.1
    done
    gone "$gdb" || { echo "SIG$signal: gdb ($gdb) is left running"; status=1; }
    gone "$program" || { echo "SIG$signal: the program ($program) is left running"; status=1; }
    [ "$status" = 0 ] || exit 1
done
