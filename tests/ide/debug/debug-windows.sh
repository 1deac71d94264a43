#!/usr/bin/env bash
# The debug windows through the installed program: a session on a small C file stops at a breakpoint; Locals,
# Watch and Memory sit docked in the debug window panel; a double click on the first local opens the Inspector
# as a floating window. Leaves the picture "stopped.png" in WORK_DIR.
# Usage: debug-windows.sh BUILD_DIR WORK_DIR SOURCE
set -euo pipefail
check=debug-windows work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
command -v gdb >/dev/null || { echo "$check: no gdb"; exit 77; }
session_install "$1"
session_display
mkdir -p "$work/src"
cp "$3" "$work/src/views.c"
session_bramble "$work/run" "$work/src/views.c"
for _ in $(seq 1 100); do [ -e "$work/src/views.c~" ] && break; sleep 0.1; done
[ -e "$work/src/views.c~" ] || session_fail "the file did not open"

# A breakpoint on line 36, then Start Debug.
session_click_editor
session_keys ctrl+Home
for _ in $(seq 1 35); do session_keys Down; done
session_keys F10 F9
console=$(session_window '^Consoler$' 60) || session_fail "no console window (log: $work/run/bramble.log)"
for _ in $(seq 1 100); do pgrep -f "$work/src/views" >/dev/null && break; sleep 0.1; done
sleep 2
# The console stays on top of the panel: out of the way for the picture.
xdotool windowunmap "$console"
# The second row of the Locals window (the array "arr"): the leftmost of the docked windows, which share the
# panel's width, its list under its caption and context box.
eval "$(xdotool getwindowgeometry --shell "$session_main")"
panel_top=$((HEIGHT - 22 - 150))
# Locals are filled once gdb has answered after the stop, which a busy machine may delay: the double click is
# repeated until the Inspector opens.
inspector=""
for _ in $(seq 1 30); do
    session_focus "$session_main"
    xdotool mousemove --window "$session_main" 60 $((panel_top + 88)) click --repeat 2 1
    inspector=$(session_window '^Inspector$' 2) && break
done
# A dump of the structure in the Memory window.
session_focus "$session_main"
xdotool mousemove --window "$session_main" $((WIDTH - 100)) $((panel_top + 34)) click 1
session_type '&o'
session_keys Return
[ -n "$inspector" ] || { session_shot stopped; session_fail "no Inspector window"; }
sleep 1
session_shot stopped
session_focus "$session_main"
session_keys ctrl+F9
for _ in $(seq 1 50); do pgrep -x gdb -P "$session_bramble_pid" >/dev/null || break; sleep 0.1; done
session_end
echo "$check: stopped with the debug windows docked and the Inspector floating"
