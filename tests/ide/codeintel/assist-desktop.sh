#!/usr/bin/env bash
# The installed program on a virtual display: "." after an object opens the member list in the edit area under the
# scope bar, with the structure's members as its rows; a call's parameter hint shows the parameters of the
# overload that takes the arguments typed, the current one in bold. Read back through the program's description of its windows
# (ide/main/TestProbe.h).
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
# The parse has ended when the symbol tree shows the file's functions.
session_look 60 '^ *row .*Scale' "the parse of the file did not reach the symbol tree"

session_click_editor
session_keys ctrl+End
session_type "p."
session_look 30 ' name=ScopeListPanel ' "the member list did not open"
members=$(session_rows ScopeList)
[ "$(grep -cE '\b(x|y)\b' <<<"$members")" -eq 2 ] && [ "$(wc -l <<<"$members")" -eq 2 ] ||
    session_probe_fail "the member list's rows are not x and y: $members"
# The list lies in the edit area, below the scope bar.
read -r _ bar_y _ bar_height <<<"$(session_place ScopePanel)"
read -r _ list_y _ _ <<<"$(session_place ScopeListPanel)"
[ "$list_y" -ge $((bar_y + bar_height)) ] || session_probe_fail "the member list is not below the scope bar"

session_keys Escape
session_look_gone 30 ' name=ScopeListPanel ' "the member list stayed after Escape"
session_type "x + Scale(1, "
session_look 30 'probeParameterHint: ' "no parameter hint"
hint=$(sed -n 's/^ *probeParameterHint: //p' <<<"$session_seen")
[ "$hint" = "int value, <b>int factor</b>" ] ||
    session_probe_fail "the hint is not the two-argument call's parameters with the second in bold: $hint"
session_end
echo "$check: the member list showed x and y below the scope bar; the hint showed the parameters, factor in bold"
