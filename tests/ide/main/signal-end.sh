#!/usr/bin/env bash
# The installed program ends on SIGTERM and SIGHUP as on Exit: started on a virtual display with a source file
# open, it leaves the file as it was, removes the parse snapshot it made, stores its settings, gives up the
# single-instance lock and its socket, and drops its record of scratch files. A SIGINT while a message box of the
# start waits for an answer (a damaged Tools.dat) ends it as well. A sanitized build must end without
# a fault or a leak of its own (the leaks of the system's desktop libraries are suppressed).
# Usage: signal-end.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/install" >/dev/null

fail() {
    echo "signal-end: $*" >&2
    exit 1
}

xvfb="" bramble="" runtimes=()
cleanup() {
    [ -n "$bramble" ] && kill -9 "$bramble" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    [ ${#runtimes[@]} -eq 0 ] || rm -rf "${runtimes[@]}"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 1 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# start_bramble RUN [ARGS...]: Bramble with the folders of RUN, in the background (bramble: its process id).
# SIGINT gets its default action back: a program started in the background of a script inherits it ignored.
start_bramble() {
    run=$1
    shift
    # A socket's address holds at most 107 bytes: the runtime folder lies under /tmp, wherever the work folder is,
    # and $run/runtime leads to it.
    mkdir -p "$run"
    if [ ! -L "$run/runtime" ]; then
        runtimes+=("$(mktemp -d /tmp/quarvel-check-XXXXXX)")
        ln -s "${runtimes[-1]}" "$run/runtime"
    fi
    QUARVEL_REGISTRY="$run/registry.reg" XDG_RUNTIME_DIR="$(readlink "$run/runtime")" XDG_DATA_HOME="$run/data" \
        XDG_STATE_HOME="$run/state" HOME="$run" \
        LSAN_OPTIONS="suppressions=$here/system-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        env --default-signal=INT "$work/install/bin/Bramble" "$@" >"$run/bramble.log" 2>&1 &
    bramble=$!
}

# end_bramble SIGNAL WHAT: sends the signal and fails unless Bramble ends with status 0 within 20 seconds.
end_bramble() {
    kill -s "$1" "$bramble"
    local status=""
    for _ in $(seq 1 200); do
        if ! kill -0 "$bramble" 2>/dev/null; then
            wait "$bramble" && status=0 || status=$?
            break
        fi
        sleep 0.1
    done
    [ -n "$status" ] || fail "$2: Bramble still runs 20 seconds after the signal"
    bramble=""
    [ "$status" -eq 0 ] || fail "$2: Bramble ended with status $status (log: $run/bramble.log)"
    flock -n "$run/runtime/quarvel/SingleInstanceOfQuarvel.lock" true || fail "$2: the instance lock is still held"
    ! compgen -G "$run/state/quarvel/runs/*.list" >/dev/null || fail "$2: the run's record of scratch files was left"
}

for signal in TERM HUP; do
    mkdir -p "$work/$signal/src"
    cp "$work/install/share/quarvel/samples/hello/hello.c" "$work/$signal/src/hello.c"
    cp "$work/$signal/src/hello.c" "$work/$signal/hello.c.before"
    start_bramble "$work/$signal" "$work/$signal/src/hello.c"
    # Up once the file is open (its snapshot is made) and the window listens for a second instance.
    for _ in $(seq 1 300); do
        [ -e "$run/src/hello.c~" ] && compgen -G "$run/runtime/quarvel/Bramble-*" >/dev/null && break
        kill -0 "$bramble" 2>/dev/null || fail "$signal: Bramble ended before it was up (log: $run/bramble.log)"
        sleep 0.1
    done
    [ -e "$run/src/hello.c~" ] || fail "$signal: no snapshot beside the open file"
    sleep 0.5

    end_bramble "$signal" "$signal"
    [ ! -e "$run/src/hello.c~" ] || fail "$signal: the snapshot hello.c~ was left behind"
    cmp -s "$run/src/hello.c" "$run/hello.c.before" || fail "$signal: hello.c was changed"
    grep -q "\"RecentFiles\"=\"$run/src/hello.c\"" "$run/registry.reg" ||
        fail "$signal: the settings were not stored (no recent file in $run/registry.reg)"
    ! compgen -G "$run/runtime/quarvel/Bramble-*" >/dev/null || fail "$signal: the hand-off socket was left behind"
    echo "SIG$signal: clean end"
done

# The start shows "Load tools configuration fail." for a damaged tool list and waits for its OK; a signal then ends
# the program as it ends it once the main window is up.
printf '<Tools version="1.0">\n<Tool' >"$work/install/share/quarvel/Tools.dat"
start_bramble "$work/INT-at-start"
box=""
for _ in $(seq 1 300); do
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && box=$w
    done
    [ -n "$box" ] && break
    kill -0 "$bramble" 2>/dev/null || fail "INT: Bramble ended before its message box showed (log: $run/bramble.log)"
    sleep 0.1
done
[ -n "$box" ] || fail "INT: no message box for the damaged Tools.dat"
end_bramble INT "INT during the start's message box"
echo "SIGINT during a start's message box: clean end"
