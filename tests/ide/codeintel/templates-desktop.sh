#!/usr/bin/env bash
# The installed program on a virtual display: Ctrl+J opens the list of the installation's code templates beside
# the caret, Down and Enter insert the second one ("if"), and the saved file holds it. Picture: templates.png in
# the work folder.
# Usage: templates-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=templates-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'int Use() {\n    int total = 0;\n    ' >"$work/src/demo.cpp"
session_bramble "$work/run" "$work/src/demo.cpp"
session_until 30 test -e "$work/src/demo.cpp~" || session_fail "the source was not handed to the parser"
sleep 1

session_click_editor
session_keys ctrl+End
session_keys ctrl+j
sleep 1
session_shot templates
session_keys Down Return
session_keys ctrl+s
session_until 30 grep -q '^    if () {$' "$work/src/demo.cpp" || session_fail "the chosen template was not inserted: $(cat "$work/src/demo.cpp")"
session_end
