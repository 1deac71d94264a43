#!/usr/bin/env bash
# The installed program on a virtual display: the member list opened by "." under the scope bar, and the
# parameter hint of a call with its current argument bold. Pictures: member.png and hint.png in the work folder.
# Usage: assist-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=assist-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'struct Pt {\n    int x;\n    int y;\n};\nint Scale(int value, int factor);\nint Scale(int value);\nint Use() {\n    Pt p;\n' \
    >"$work/src/demo.cpp"
session_bramble "$work/run" "$work/src/demo.cpp"
session_until 30 test -e "$work/src/demo.cpp~" || session_fail "the source was not handed to the parser"
sleep 1

session_click_editor
session_keys ctrl+End
session_type "p."
sleep 1
session_shot member
session_keys Escape
session_type "x + Scale(1, "
sleep 1
session_shot hint
session_end
