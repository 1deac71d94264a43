#!/usr/bin/env bash
# The Project Converter asks before a conversion would replace an existing project file: No leaves the user's
# file as it was and keeps the dialog open; Yes converts over it. Driven through the installed program and its
# Dev-C++ converter.
# Usage: convert-replace.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=convert-replace work=$2
. "$(dirname "$0")/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
printf '[Project]\r\nFileName=game.dev\r\nName=game\r\nUnitCount=1\r\nType=1\r\n[Unit1]\r\nFileName=main.c\r\n' \
    >"$work/src/game.dev"
printf '<Project version="2.0">\r\n<Name>mine</Name>\r\n</Project>\r\n' >"$work/src/game.qvp"
cp "$work/src/game.qvp" "$work/game.qvp.before"
session_bramble "$work/run"

# Tools > Project Converter... (the menu's last item), the Dev-C++ converter, the file, Convert.
convert() {
    session_focus "$session_main"
    # The user tools stand below "Project Converter..." at the end of the Tools menu.
    local up=(Up) i tools
    tools=$(grep -c '<Tool name=' "$work/install/share/quarvel/Tools.dat" || true)
    for ((i = 0; i < tools; i++)); do up+=(Up); done
    session_keys alt+t "${up[@]}" Return
    dialog=$(session_window '^Project Conversion$' 30) || session_fail "the Project Converter did not open"
    session_focus "$dialog"
    session_keys alt+t
    session_type "Dev"
    session_keys alt+f ctrl+a
    session_type "$work/src/game.dev"
    session_keys Return
}
question() {
    session_window '^Quarvel 4\.0' 30 "$session_main" || session_fail "$1"
}

convert
box=$(question "the conversion did not ask before replacing game.qvp")
session_shot replace-question
session_focus "$box"
session_keys n
cmp -s "$work/src/game.qvp" "$work/game.qvp.before" || session_fail "No did not keep the user's project"
session_window '^Project Conversion$' 1 >/dev/null || session_fail "No closed the dialog"
session_keys Escape
session_window_gone '^Project Conversion$' || session_fail "the dialog did not close"

convert
box=$(question "the second conversion did not ask")
session_focus "$box"
session_keys y
done_box=$(question "no word after the conversion")
grep -q "<Name>game</Name>" "$work/src/game.qvp" || session_fail "Yes did not convert over the old project"
session_focus "$done_box"
session_keys Escape
session_end
echo "$check: asked before replacing game.qvp; No kept it, Yes converted"
