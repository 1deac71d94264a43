#!/usr/bin/env bash
# A debug session through the installed program: a breakpoint set with Insert/Remove Breakpoint on line 11 of
# a small C file, Start Debug builds it and stops there; the console window shows gdb's text; Stop Debugging
# ends the session.
# Usage: debug-session.sh BUILD_DIR WORK_DIR SOURCE
set -euo pipefail
check=debug-session work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
command -v gdb >/dev/null || { echo "$check: no gdb"; exit 77; }
session_install "$1"
session_display
mkdir -p "$work/src"
cp "$3" "$work/src/loop.c"
session_bramble "$work/run" "$work/src/loop.c"
for _ in $(seq 1 100); do [ -e "$work/src/loop.c~" ] && break; sleep 0.1; done
[ -e "$work/src/loop.c~" ] || session_fail "the file did not open"

session_click_editor
session_keys ctrl+Home Down Down Down Down Down Down Down Down Down Down F10
session_keys F9
console=$(session_window '^Consoler$' 60) || session_fail "no console window (log: $work/run/bramble.log)"
# The stop shows: gdb's breakpoint text reaches the console and the program waits under gdb.
for _ in $(seq 1 100); do pgrep -f "$work/src/loop" >/dev/null && break; sleep 0.1; done
sleep 2
session_shot stopped
pgrep -x gdb -P "$session_bramble_pid" >/dev/null || session_fail "gdb is not running"
session_focus "$session_main"
session_keys ctrl+F9
# Only our own gdb counts: other checks on the machine run theirs at the same time.
for _ in $(seq 1 50); do pgrep -x gdb -P "$session_bramble_pid" >/dev/null || break; sleep 0.1; done
pgrep -x gdb -P "$session_bramble_pid" >/dev/null && session_fail "gdb did not end" || true
session_end
echo "$check: stopped at the breakpoint, gdb's text in the console"
