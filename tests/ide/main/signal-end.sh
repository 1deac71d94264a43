#!/usr/bin/env bash
# The installed program ends on SIGTERM and SIGHUP as on Exit: started on a virtual display with a source file
# open, it leaves the file as it was, removes the parse snapshot it made, stores its settings, gives up the
# single-instance lock and its socket, and drops its record of scratch files. A SIGINT while a message box of the
# start waits for an answer (a damaged Tools.dat) ends it as well, so does a SIGTERM at the splash of a start whose
# settings store a huge count of docked windows, and a SIGTERM to a second start that waits for a busy first one to
# take its file. A sanitized build must end without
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

xvfb="" bramble="" first="" runtimes=()
cleanup() {
    [ -n "$bramble" ] && kill -9 "$bramble" 2>/dev/null || true
    [ -n "$first" ] && kill -9 "$first" 2>/dev/null || true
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

# wait_end: waits up to 20 seconds for Bramble to end; status is its exit status, empty while it still runs.
wait_end() {
    status=""
    for _ in $(seq 1 200); do
        if ! kill -0 "$bramble" 2>/dev/null; then
            wait "$bramble" && status=0 || status=$?
            return
        fi
        sleep 0.1
    done
}

# end_bramble SIGNAL WHAT: sends the signal and fails unless Bramble ends with status 0 within 20 seconds.
end_bramble() {
    kill -s "$1" "$bramble"
    wait_end
    [ -n "$status" ] || fail "$2: Bramble still runs 20 seconds after the signal"
    bramble=""
    # Before the start takes signals as Exit does (at its very beginning) a signal ends it as it ends any program.
    [ "$status" -eq 0 ] || { [ "${3:-}" = start ] && [ "$status" -eq $((128 + $(kill -l "$1"))) ]; } ||
        fail "$2: Bramble ended with status $status (log: $run/bramble.log)"
    # A start that ends before it took the lock leaves no lock file at all.
    local lock="$run/runtime/quarvel/SingleInstanceOfQuarvel.lock"
    [ ! -e "$lock" ] || flock -n "$lock" true || fail "$2: the instance lock is still held"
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

# wait_for_window WHAT: waits until a window of Bramble's process shows.
wait_for_window() {
    for _ in $(seq 1 300); do
        [ -n "$(xdotool search --onlyvisible --pid "$bramble" 2>/dev/null)" ] && return 0
        kill -0 "$bramble" 2>/dev/null || fail "$1: Bramble ended before a window showed (log: $run/bramble.log)"
        sleep 0.1
    done
    fail "$1: no window of Bramble showed"
}

# A stored count of docked windows far past the three there are: the start does not take minutes over it, and a
# SIGTERM while its splash shows ends it.
mkdir -p "$work/huge-count"
sed 's/"DockClientCount"=dword:0000000[1-3]/"DockClientCount"=dword:7fffffff/' "$work/TERM/registry.reg" \
    >"$work/huge-count/registry.reg"
grep -q '"DockClientCount"=dword:7fffffff' "$work/huge-count/registry.reg" || fail "no docking site in the store"
start_bramble "$work/huge-count"
wait_for_window "a huge stored count"
end_bramble TERM "SIGTERM during a start with a huge stored count" start
echo "SIGTERM during a start with a huge stored count: ended"

# A second start hands its file to the first and waits until the first has taken it; a first instance that cannot
# answer (stopped here) keeps it waiting. A SIGTERM ends the wait and the second start.
start_bramble "$work/first" "$work/TERM/src/hello.c"
first=$bramble
# Listening, and its endpoint stored as MainWndHandle (written after the socket is made): a second start that read
# the installation's 0 would start normally instead of handing off.
for _ in $(seq 1 300); do
    compgen -G "$run/runtime/quarvel/Bramble-*" >/dev/null &&
        grep -q '"MainWndHandle"=dword:' "$run/registry.reg" 2>/dev/null &&
        ! grep -q '"MainWndHandle"=dword:00000000' "$run/registry.reg" && break
    kill -0 "$first" 2>/dev/null || fail "hand-off: the first Bramble ended before it listened (log: $run/bramble.log)"
    sleep 0.1
done
grep -q '"MainWndHandle"=dword:' "$run/registry.reg" && ! grep -q '"MainWndHandle"=dword:00000000' "$run/registry.reg" ||
    fail "hand-off: the first Bramble stored no MainWndHandle"
kill -STOP "$first"
cp "$work/TERM/src/hello.c" "$work/first/other.c"
start_bramble "$work/first" "$work/first/other.c"
wait_for_window "the waiting second start"
# Connected and waiting for the answer: its socket to the endpoint is there.
for _ in $(seq 1 300); do
    ss -xp 2>/dev/null | grep -q "pid=$bramble," && break
    sleep 0.1
done
# The first instance still holds the lock and its record: only the end of the second is asked for.
kill -s TERM "$bramble"
wait_end
kill -CONT "$first"
[ -n "$status" ] || fail "hand-off: the waiting second start still runs 20 seconds after SIGTERM"
[ "$status" -eq 0 ] || [ "$status" -eq 143 ] || fail "hand-off: the second start ended with status $status"
bramble=$first first=""
end_bramble TERM "the first instance after the hand-off's sender ended"
echo "SIGTERM to a second start waiting for its hand-off: ended"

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
