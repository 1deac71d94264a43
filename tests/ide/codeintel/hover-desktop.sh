#!/usr/bin/env bash
# The installed program on a virtual display: the mouse rests over a name in a C++ file and, after the hint timer,
# the name's declaration shows in a box below the mouse; moved away, the box goes. Read back through the program's
# description of its windows (ide/main/TestProbe.h).
# Usage: hover-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=hover-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
name=ScaledCounterOfTheHoverCheckWithAVeryLongName
{
    printf 'int %s(int value, int factor);\nint Use() {\n    int n = 0;\n' "$name"
    for _ in $(seq 1 30); do
        printf '    n += %s(n, 2);\n' "$name"
    done
    printf '    return n;\n}\n'
} >"$work/src/demo.cpp"
session_bramble "$work/run" "$work/src/demo.cpp"
# The parse has ended when the symbol tree shows the file's function.
session_look 60 '^ *row .*Use' "the parse of the file did not reach the symbol tree"

session_click_editor
# Over the name on one of the middle lines; a small move first, then the rest (the hint timer takes 1.5 s).
xdotool mousemove --window "$session_main" 560 330
xdotool mousemove --window "$session_main" 562 331
session_look 30 "probeHoverHint: .*$name\\(int value, int factor\\)" "no hint with the name's declaration"
# The box's top lies below the mouse: both in the edit control's coordinates.
viewport=$(grep -B1 'probeHoverHint:' <<<"$session_seen" | head -n 1)
read -r view_x view_y <<<"$(sed -nE 's/.* at=(-?[0-9]+),(-?[0-9]+) .*/\1 \2/p' <<<"$viewport")"
read -r hint_x hint_y <<<"$(sed -nE 's/.*probeHoverHint: at=(-?[0-9]+),(-?[0-9]+) .*/\1 \2/p' <<<"$session_seen")"
mouse_y=$((331 - view_y))
[ "$hint_y" -gt "$mouse_y" ] && [ "$hint_y" -lt $((mouse_y + 60)) ] ||
    session_probe_fail "the hint is not below the mouse (hint at $hint_x,$hint_y; mouse at $((562 - view_x)),$mouse_y)"

# Past the end of the same line, where no name is.
read -r _ _ view_width _ <<<"$(sed -nE 's/.* at=(-?[0-9]+),(-?[0-9]+) size=([0-9]+)x([0-9]+).*/\1 \2 \3 \4/p' <<<"$viewport")"
xdotool mousemove --window "$session_main" $((view_x + view_width - 30)) 331
session_look_gone 30 'probeHoverHint:' "the hint stayed when the mouse moved away"
session_end
echo "$check: the declaration showed in a box below the mouse, and went when the mouse moved away"
