#!/usr/bin/env bash
# A debug session through the installed program: a breakpoint set with Insert/Remove Breakpoint on line 11 of
# a small C file, Start Debug builds it and stops there: the editor's caret stands on that line and the console
# window shows gdb's text of the stop with gdb's prompt. Stop Debugging ends the session.
# Usage: debug-session.sh BUILD_DIR WORK_DIR SOURCE
set -euo pipefail
check=debug-session work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
command -v gdb >/dev/null || { echo "$check: no gdb"; exit 77; }
command -v xclip >/dev/null || { echo "$check: no xclip"; exit 77; }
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
# The stop: gdb's text of it reaches the console. The IDE's Select All and Copy serve the editor wherever the
# keyboard is, so the console's visible text is selected with the mouse and read from the primary selection.
stop="Breakpoint 1, main () at $work/src/loop.c:11"
text=""
for _ in $(seq 1 60); do
    xdotool mousemove --window "$console" 6 6 mousedown 1 mousemove --window "$console" 440 440 mouseup 1
    sleep 0.3
    text=$(xclip -o -selection primary 2>/dev/null || true)
    [[ "$text" == *"$stop"* ]] && break
    sleep 0.5
done
session_shot stopped
[[ "$text" == *"$stop"* ]] ||
    session_fail "the console shows no stop at line 11: $text"
[[ "$text" == *"(gdb)"* && "$text" != *$'\x1f'* ]] || session_fail "the console shows no plain gdb prompt: $text"
pgrep -x gdb -P "$session_bramble_pid" >/dev/null || session_fail "gdb is not running"
# The caret stands on the stop's line.
session_focus "$session_main"
session_keys Home shift+End ctrl+c
line=$(xclip -o -selection clipboard 2>/dev/null || true)
[[ "$line" == *"t = add(t, i);"* ]] || session_fail "the caret is not on line 11: '$line'"
session_focus "$session_main"
session_keys ctrl+F9
# Only our own gdb counts: other checks on the machine run theirs at the same time.
for _ in $(seq 1 50); do pgrep -x gdb -P "$session_bramble_pid" >/dev/null || break; sleep 0.1; done
pgrep -x gdb -P "$session_bramble_pid" >/dev/null && session_fail "gdb did not end" || true
session_end
echo "$check: stopped at the breakpoint, gdb's text in the console"
