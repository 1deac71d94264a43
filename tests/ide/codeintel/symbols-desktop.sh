#!/usr/bin/env bash
# The sample C++ project in the installed program: the open file is parsed (its snapshot appears), a function
# typed into it reaches the snapshot within the five-second tick and the tree, the tree follows the caret, and
# the Functions view opens its project node. Shots: symbols.png (the editor's tree), functions.png.
# Usage: symbols-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=symbols-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
cp -r "$work/install/share/quarvel/samples/shapes" "$work/src"
session_bramble "$work/run" "$work/src/shapes.qvp" "$work/src/main.cpp"
session_until 30 test -e "$work/src/main.cpp~" || session_fail "the source was not handed to the parser"

# A new function at the end of the file: the tick writes the snapshot and the parser takes it.
session_click_editor
session_keys ctrl+End Return
session_type "int Added(int x) { return x + 1; }"
session_until 30 grep -qs "Added" "$work/src/main.cpp~" || session_fail "the typed text did not reach the parser's snapshot"
# The caret into main: the tree selects it at the next tick.
session_keys ctrl+Home Down Down Down Down Down Down End
sleep 2.5
session_shot symbols

# The Functions view: its tab in the side panel, then its project node opened from the keyboard.
xdotool mousemove --window "$session_main" 100 ${QV_FUNCTIONS_TAB_Y:-611} click 1
sleep 0.5
xdotool mousemove --window "$session_main" 60 ${QV_PROJECT_NODE_Y:-135} click 1
session_keys Right
sleep 0.5
session_keys Down Down Right End Right
sleep 0.5
session_shot functions
session_end
