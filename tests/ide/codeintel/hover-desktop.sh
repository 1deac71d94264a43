#!/usr/bin/env bash
# The installed program on a virtual display: the mouse rests over a name in a C++ file and, after the hint
# timer, the name's declaration shows in a box below the mouse. Picture: hover.png in the work folder.
# Usage: hover-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=hover-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
{
    printf 'int ScaledCounterOfTheHoverCheckWithAVeryLongName(int value, int factor);\nint Use() {\n    int n = 0;\n'
    for _ in $(seq 1 30); do
        printf '    n += ScaledCounterOfTheHoverCheckWithAVeryLongName(n, 2);\n'
    done
    printf '    return n;\n}\n'
} >"$work/src/demo.cpp"
session_bramble "$work/run" "$work/src/demo.cpp"
session_until 30 test -e "$work/src/demo.cpp~" || session_fail "the source was not handed to the parser"
sleep 1

session_click_editor
# Over the name on one of the middle lines; a small move first, then the rest (the hint timer takes 1.5 s).
xdotool mousemove --window "$session_main" 560 330
sleep 0.2
xdotool mousemove --window "$session_main" 562 331
sleep 2.5
session_shot hover
session_end
