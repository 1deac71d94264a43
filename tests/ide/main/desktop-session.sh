# Sourced by the end-to-end checks that drive the installed program on a virtual display: a private Xvfb,
# Bramble started with settings, runtime, data and state folders of its own, and xdotool to find windows, type
# and click. The caller sets check (its name, for messages) and work (a folder of its own), then calls
# session_install and session_display; everything started here is ended when the check exits.

session_xvfb="" session_bramble_pid="" session_user="" session_probe_file="" session_seen=""
# Folders made outside the work folder (session_short_folder), removed when the check ends.
session_scratch=()
# For a check to set: extra settings of the program's environment ("NAME=value"), and names to remove from it.
session_env=() session_unset=()
session_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

session_fail() {
    echo "$check: $*" >&2
    exit 1
}

# session_need TOOL...: skips the check (exit 77) when one of the tools is missing.
session_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$check: no $tool; skipped"; exit 77; }
    done
}

session_cleanup() {
    [ -n "$session_bramble_pid" ] && kill -9 "$session_bramble_pid" 2>/dev/null || true
    [ -n "$session_xvfb" ] && kill "$session_xvfb" 2>/dev/null || true
    [ ${#session_scratch[@]} -eq 0 ] || rm -rf "${session_scratch[@]}"
}
trap session_cleanup EXIT

# session_short_folder NAME: sets the variable NAME to a new folder under /tmp. A socket's address holds at most
# 107 bytes, so the folders the program makes its sockets in lie there, wherever the work folder is.
session_short_folder() {
    local made
    made=$(mktemp -d /tmp/quarvel-check-XXXXXX)
    session_scratch+=("$made")
    printf -v "$1" '%s' "$made"
}

# Installs the build into $work/install, as the run command does.
session_install() {
    rm -rf "$work"
    mkdir -p "$work"
    cmake --install "$1" --prefix "$work/install" >/dev/null
}

# A display of its own, at a number picked at random from a range that servers started by number from 0 do not
# reach: servers of other sessions on the machine share the abstract socket names but not our lock files, so
# counting up from 0 could make our clients talk to a server of theirs. One that does not come up is replaced.
# -noreset: otherwise the server resets when the probe below disconnects, and refuses a client that comes then.
session_display() {
    local number
    for _ in $(seq 1 10); do
        number=$((RANDOM % 20000 + 1000))
        [ -e "/tmp/.X$number-lock" ] && continue
        Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp -noreset >>"$work/xvfb.log" 2>&1 &
        session_xvfb=$!
        for _ in $(seq 1 100); do
            kill -0 "$session_xvfb" 2>/dev/null || break
            if xdpyinfo -display ":$number" >/dev/null 2>&1; then
                export DISPLAY=":$number"
                return 0
            fi
            sleep 0.1
        done
        kill "$session_xvfb" 2>/dev/null || true
        wait "$session_xvfb" 2>/dev/null || true
    done
    session_fail "no virtual display (log: $work/xvfb.log)"
}

# Root may write every file, so checks of permissions run the program as another user. Picks one the machine
# lets us become (sets session_user); false when there is none. A check run by a non-root user needs none.
session_pick_user() {
    [ "$(id -u)" -eq 0 ] || return 0
    for uid in 65534 1000; do
        if setpriv --reuid="$uid" --regid="$uid" --clear-groups true 2>/dev/null; then
            session_user=$uid
            return 0
        fi
    done
    return 1
}

# Hands a folder (and what is in it) to the user the program runs as.
session_give() {
    [ -z "$session_user" ] || chown -R "$session_user:$session_user" "$@"
}

# Starts Bramble with the folders of RUN (made here) and the remaining arguments; waits for its main window.
session_bramble() {
    local run=$1
    shift
    mkdir -p "$run/data" "$run/state"
    # The runtime folder, where the program's socket lies, is a short one that $run/runtime leads to.
    local runtime
    if [ -L "$run/runtime" ]; then
        runtime=$(readlink "$run/runtime")
    else
        session_short_folder runtime
        ln -s "$runtime" "$run/runtime"
    fi
    session_give "$run" "$runtime"
    local as=()
    [ -z "$session_user" ] || as=(setpriv --reuid="$session_user" --regid="$session_user" --clear-groups --)
    local removed=() settings=()
    for name in "${session_unset[@]}"; do removed+=(-u "$name"); done
    [[ " ${session_unset[*]} " == *" XDG_RUNTIME_DIR "* ]] || settings+=(XDG_RUNTIME_DIR="$runtime")
    # A sanitized build ends without a leak of its own; the system's desktop libraries' leaks are suppressed.
    session_probe_file="$run/probe.txt"
    settings+=(QUARVEL_REGISTRY="$run/registry.reg" XDG_DATA_HOME="$run/data" XDG_STATE_HOME="$run/state" HOME="$run"
        QUARVEL_TEST_PROBE="$session_probe_file"
        LSAN_OPTIONS="suppressions=$session_here/system-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}")
    env "${removed[@]}" "${settings[@]}" "${session_env[@]}" "${as[@]}" "$work/install/bin/Bramble" "$@" \
        >"$run/bramble.log" 2>&1 &
    session_bramble_pid=$!
    if ! session_main=$(session_window '^Quarvel 4\.0' 90); then
        local status=running
        kill -0 "$session_bramble_pid" 2>/dev/null || { wait "$session_bramble_pid" && status=0 || status=$?; }
        tail -n 5 "$run/bramble.log" >&2
        session_fail "no main window (Bramble: $status; log: $run/bramble.log)"
    fi
    # A question asked at the start may be shown by the time the first look finds windows: the main window is the
    # oldest of the program's windows of that name.
    session_main=$(xdotool search --onlyvisible --name '^Quarvel 4\.0' 2>/dev/null | sort -n | head -n 1)
}

# session_window PATTERN SECONDS [ID...]: the newest shown window whose name matches the pattern, other than the
# listed ones; waits up to SECONDS. Prints its id.
session_window() {
    local pattern=$1 seconds=$2
    shift 2
    local w tries=$((seconds * 10))
    # No time to wait still looks once.
    [ "$tries" -gt 0 ] || tries=1
    for _ in $(seq 1 "$tries"); do
        for w in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | sort -rn); do
            [[ " $* " == *" $w "* ]] && continue
            echo "$w"
            return 0
        done
        [ -z "$session_bramble_pid" ] || kill -0 "$session_bramble_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Prints the program's description of its shown windows (ide/main/TestProbe.h): one line a widget, the rows of its
# lists and the texts it paints under it. Fails when none comes within 30 seconds.
session_probe() {
    rm -f "$session_probe_file"
    kill -s USR1 "$session_bramble_pid" 2>/dev/null || return 1
    for _ in $(seq 1 300); do
        if [ -e "$session_probe_file" ]; then
            cat "$session_probe_file"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# session_look SECONDS PATTERN [WHAT]: asks for descriptions until one has a line matching the extended regular
# expression PATTERN; fails with the message WHAT when none did within the time (false without WHAT). The last
# description stays in $session_seen. session_look_gone waits for one without such a line.
session_look() {
    session_look_for match "$@"
}
session_look_gone() {
    session_look_for gone "$@"
}
session_look_for() {
    local want=$1 seconds=$2 pattern=$3 what=${4:-}
    local end=$((SECONDS + seconds)) found
    while :; do
        session_seen=$(session_probe) || session_seen=""
        found=gone
        grep -qE -- "$pattern" <<<"$session_seen" && found=match
        [ "$found" = "$want" ] && [ -n "$session_seen" ] && return 0
        if [ "$SECONDS" -ge "$end" ]; then
            [ -z "$what" ] || session_probe_fail "$what"
            return 1
        fi
        sleep 0.2
    done
}

# Fails the check with a message, keeping the last description and a picture of the screen in the work folder.
session_probe_fail() {
    printf '%s\n' "$session_seen" >"$work/probe.txt"
    session_shot failure 2>/dev/null || true
    session_fail "$1 (the windows: $work/probe.txt)"
}

# session_seen_has PATTERN MESSAGE: the last description has a line matching PATTERN, or the check fails.
session_seen_has() {
    grep -qE -- "$1" <<<"$session_seen" || session_probe_fail "$2"
}

# session_block NAME [TEXT]: the line of the first shown widget of that object name in the last description (or in
# TEXT), with the lines under it.
session_block() {
    awk -v name="$1" '
        !on && index($0, " name=" name " ") { on = 1; depth = match($0, /[^ ]/); print; next }
        on && match($0, /[^ ]/) <= depth { exit }
        on { print }' <<<"${2-$session_seen}"
}

# session_rows NAME [TEXT]: the rows of the item view of that object name, one a line (a tree's inner rows indented
# by two spaces a level). session_rows_in OUTER NAME: of the first such view inside the widget OUTER.
session_rows() {
    session_block "$1" "${2-$session_seen}" | awk 'NR > 1 && /^ *row\*? / { sub(/^ *row\*? /, ""); sub(/\t.*/, ""); print }'
}
session_rows_in() {
    session_rows "$2" "$(session_block "$1")"
}

# session_current NAME: the current row of that view.
session_current() {
    session_block "$1" | awk 'NR > 1 && /^ *row\* / { sub(/^ *row\* /, ""); sub(/\t.*/, ""); print; exit }'
}

# session_row_place NAME PATTERN [TEXT]: "X Y", in its window, of the middle of the first row in sight of that view
# whose text matches the extended regular expression.
session_row_place() {
    session_block "$1" "${3-$session_seen}" |
        awk -v pattern="$2" 'NR > 1 && /^ *row\*? / && /\tat=/ {
            text = $0; sub(/^ *row\*? /, "", text); sub(/\t.*/, "", text)
            if (text ~ pattern) { sub(/.*\tat=/, ""); sub(/,/, " "); print; exit } }'
}

# session_place NAME [TEXT]: "X Y WIDTH HEIGHT" of the first shown widget of that object name, in its window.
# session_place_in OUTER NAME: of the first one inside the widget OUTER.
# The whole block is read: a reader that stopped at its first line would end the writer of a long one by SIGPIPE.
session_place() {
    session_block "$1" "${2-$session_seen}" |
        sed -nE '1s/.* at=(-?[0-9]+),(-?[0-9]+) size=([0-9]+)x([0-9]+).*/\1 \2 \3 \4/p'
}
session_place_in() {
    session_place "$2" "$(session_block "$1")"
}

# session_top_window NAME: the line of the window that holds the widget of that object name.
session_top_window() {
    awk -v name="$1" '/^[^ ]/ { top = $0 } index($0, " name=" name " ") { print top; exit }' <<<"$session_seen"
}

# Waits up to 30 seconds until no window but the named ones matches the pattern.
session_window_gone() {
    local pattern=$1
    shift
    for _ in $(seq 1 300); do
        session_window "$pattern" 0 "$@" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# session_until SECONDS COMMAND...: runs the command every tenth of a second until it succeeds; false when it did
# not within the time.
session_until() {
    local seconds=$1
    shift
    for _ in $(seq 1 $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# Gives the keyboard to a window: the program then counts as the active application.
session_focus() {
    xdotool windowfocus --sync "$1"
    sleep 0.3
}

# Takes the keyboard away from the program (to the root window), so that focusing it again activates it.
session_deactivate() {
    xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ {print $4}')"
    sleep 0.5
}

# A click into the main window's editor area: activates the window, so that its shortcuts work.
session_click_editor() {
    session_focus "$session_main"
    xdotool mousemove --window "$session_main" 700 300 click 1
    sleep 0.3
}

session_keys() {
    xdotool key --delay 50 "$@"
    sleep 0.3
}

session_type() {
    xdotool type --delay 20 "$1"
    sleep 0.3
}

session_shot() {
    import -window root "$work/$1.png"
}

# Ends Bramble with SIGTERM (as Exit ends it), or the signal given, and fails unless it ends cleanly within 20
# seconds.
session_end() {
    kill -s "${1:-TERM}" "$session_bramble_pid"
    local status=""
    for _ in $(seq 1 200); do
        if ! kill -0 "$session_bramble_pid" 2>/dev/null; then
            wait "$session_bramble_pid" && status=0 || status=$?
            break
        fi
        sleep 0.1
    done
    session_bramble_pid=""
    [ "$status" = 0 ] || session_fail "Bramble did not end cleanly (status ${status:-still running})"
}
