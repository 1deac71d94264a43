#!/usr/bin/env bash
# The debug windows through the installed program: a session on a small C file stops at a breakpoint; Locals,
# Watch and Memory sit docked in the main window's debug window panel, Locals listing the frame's variables; a
# double click on the array "arr" opens the Inspector as a window of its own, listing its elements; an address
# typed into Memory shows the bytes there. Read back through the program's description of its windows
# (ide/main/TestProbe.h).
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
# Locals are filled once gdb has answered after the stop, which a busy machine may delay.
session_look 120 '^ *row .*\barr\b' "Locals did not list the frame's variables"
for form in LocalsForm WatchForm MemoryForm; do
    line=$(grep -m1 " name=$form " <<<"$session_seen") || session_probe_fail "$form is not shown"
    ! grep -q ' window' <<<"$line" || session_probe_fail "$form is not docked: $line"
    grep -q 'title="Quarvel 4\.0' <<<"$(session_top_window $form)" || session_probe_fail "$form is not in the main window"
done
# The console stays on top of the panel: out of the way of the clicks.
xdotool windowunmap "$console"
# A double click on the row of "arr" in the Locals list.
read -r arr_x arr_y <<<"$(session_row_place ListView '^arr ' "$(session_block LocalsForm)")"
[ -n "$arr_y" ] || session_probe_fail "the row of arr is not in sight"
session_focus "$session_main"
xdotool mousemove --window "$session_main" "$arr_x" "$arr_y" click --repeat 2 1
inspector=$(session_window '^Inspector$' 30) || inspector=""
[ -n "$inspector" ] || session_probe_fail "no Inspector window"
session_look 30 ' name=InspectorForm window' "the Inspector is not a window of its own"
# Its rows come with gdb's answer.
for _ in $(seq 1 100); do
    elements=$(session_rows_in InspectorForm ListView)
    [ "$(grep -cE '\b(10|20|30)$' <<<"$elements")" -eq 3 ] && break
    session_look 30 ' name=InspectorForm window'
done
[ "$(grep -cE '\b(10|20|30)$' <<<"$elements")" -eq 3 ] || session_probe_fail "the Inspector does not list arr's elements"
# A dump of the structure in the Memory window: its first members are the ints 1 and 2.
read -r memory_x memory_y _ _ <<<"$(session_place edit_Address)"
session_focus "$session_main"
xdotool mousemove --window "$session_main" $((memory_x + 10)) $((memory_y + 8)) click 1
session_type '&o'
session_keys Return
session_look 60 'line .*01 00 00 00 02 00 00 00' "the Memory window did not show the structure's bytes"
session_focus "$session_main"
session_keys ctrl+F9
for _ in $(seq 1 50); do pgrep -x gdb -P "$session_bramble_pid" >/dev/null || break; sleep 0.1; done
session_end
echo "$check: stopped with Locals, Watch and Memory docked, the Inspector floating with arr's elements, and a dump"
