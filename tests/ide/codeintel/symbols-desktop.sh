#!/usr/bin/env bash
# The sample C++ project in the installed program: the open file is parsed (its snapshot appears and its functions
# fill the symbol tree), a function typed into it reaches the snapshot within the five-second tick and the tree,
# the tree follows the caret into main, and the Functions view opens its project node onto the project's files and
# their functions. Read back through the program's description of its windows (ide/main/TestProbe.h).
# Usage: symbols-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=symbols-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
cp -r "$work/install/share/quarvel/samples/shapes" "$work/src"
session_bramble "$work/run" "$work/src/shapes.qvp" "$work/src/main.cpp"
session_until 30 test -e "$work/src/main.cpp~" || session_fail "the source was not handed to the parser"
session_look 60 '^ *row\*? *main\b' "the parse of main.cpp did not fill the symbol tree"

# A new function at the end of the file: the tick writes the snapshot and the parser takes it.
session_click_editor
session_keys ctrl+End Return
session_type "int Added(int x) { return x + 1; }"
session_until 30 grep -qs "Added" "$work/src/main.cpp~" || session_fail "the typed text did not reach the parser's snapshot"
session_look 30 '^ *row\*? *Added\b' "the typed function did not reach the symbol tree"
# The caret into main: the tree selects it at the next tick.
session_keys ctrl+Home Down Down Down Down Down Down End
session_look 30 '^ *row\* *main\b' "the symbol tree did not follow the caret into main"

# The Functions view: its tab in the side panel, then its project node opened from the keyboard.
xdotool mousemove --window "$session_main" 100 ${QV_FUNCTIONS_TAB_Y:-611} click 1
session_look 30 ' name=FuncTreeView ' "the Functions view did not show"
read -r node_x node_y <<<"$(session_row_place FuncTreeView '^shapes$')"
[ -n "$node_y" ] || session_probe_fail "the Functions view shows no project node"
xdotool mousemove --window "$session_main" "$node_x" "$node_y" click 1
session_keys Right
session_look 30 '^ *row\*?   Globals(\s|$)' "the project node did not open"
[ "$(session_rows FuncTreeView | head -n 1)" = shapes ] || session_probe_fail "the first node is not the project"
# Globals and the class Shape opened: the functions of main.cpp, the one typed among them, and Shape's members.
session_keys Down Down Right End Right
session_look 30 '^ *row\*?     Area(\s|$)' "the class node did not open"
functions=$(session_rows FuncTreeView)
for row in "    Added" "    main" "  Shape" "    Describe"; do
    grep -qx "$row" <<<"$functions" || session_probe_fail "the Functions view lacks \"${row# *}\": $functions"
done
session_end
echo "$check: the tree listed the typed function and followed the caret into main; the Functions view opened onto" \
    "the project's globals and the class Shape"
