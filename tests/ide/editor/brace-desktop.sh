#!/usr/bin/env bash
# The installed program on a virtual display: the caret keys (arrows, Home, End, Page Up, Page Down) carry the
# editor's highlighted bracket pair along, read back through the program's description of its windows
# (ide/main/TestProbe.h), which names the pair the editor holds. Scrolled right, the pair of column 1 stays named. The
# screenshots (the pair after arrow keys, the editor scrolled two columns right with the line numbers clean) stay in
# the work folder.
# Usage: brace-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=brace-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
wide="    return 1"
for _ in $(seq 1 60); do wide+=" + 1"; done
printf 'int a[2] = {1, 2};\nint f(int b) {\n    return g(b,\n             1);\n}\nint h(void) {\n    return x[0];\n}\n' \
    >"$work/src/keys.c"
printf 'int w(void)\n{\n%s;\n}\n' "$wide" >>"$work/src/keys.c"
session_bramble "$work/run" "$work/src/keys.c"
session_look 30 '^ *brace ' "the editor names no bracket pair"

# step KEYS PAIR: the keys, then the probe's line of the pair ("brace OPENLINE OPENCOL CLOSELINE CLOSECOL" or
# "brace none").
step() {
    session_keys $1
    session_look 30 "^ *$2\$" "after $1 the pair is not \"$2\""
}
session_click_editor
step ctrl+Home "brace none"
step "Right Right Right Right Right Right" "brace 1 6 1 8"
step Down "brace 2 6 2 12"
step Down "brace 2 14 5 1"
step End "brace 3 13 4 15"
step Home "brace 2 14 5 1"
step Down "brace 3 13 4 15"
step Down "brace 2 14 5 1"
step Down "brace none"
step Down "brace 6 13 8 1"
step "Right Right Right Right Right Right Right Right Right Right Right Right Right" "brace 7 13 7 15"
session_shot after-arrows
step Left "brace 6 13 8 1"
step Up "brace none"
step Prior "brace 1 12 1 17"
step Home "brace none"
step Next "brace 10 1 12 1"
# Back to the top of the text, whose lines all fit in the window, and down to the long line.
step "ctrl+Home ctrl+End Home Up" "brace 10 1 12 1"
# Two clicks on the horizontal scroll bar's right arrow: the pair's "{" and "}" of column 1 lie left of the text, where
# the line numbers stand, and the pair stays named; so it does at the end of the long line.
read -r ex ey ew eh <<<"$(session_place SynEditor)"
# The editor's horizontal scroll position in the last description (its scroll bar is wider than high).
scrolled() {
    session_block SynEditor | sed -nE 's/^ *[A-Za-z]*ScrollBar .*size=([0-9]+)x([0-9]+) text="([0-9]+) of .*/\1 \2 \3/p' |
        awk '$1 > $2 { print $3; exit }'
}
for _ in 1 2; do
    session_look 30 ' name=SynEditor ' "no editor"
    before=$(scrolled)
    xdotool mousemove --window "$session_main" $((ex + ew - 24)) $((ey + eh - 8)) click 1
    deadline=$((SECONDS + 30))
    until session_look 30 ' name=SynEditor ' "no editor" && [ "$(scrolled)" != "$before" ]; do
        [ "$SECONDS" -lt "$deadline" ] || session_probe_fail "the click did not scroll the editor right"
    done
done
session_look 30 '^ *brace 10 1 12 1$' "scrolled right, the pair is not named"
session_shot scrolled-right
step End "brace 10 1 12 1"
session_end
echo "$check: the pair followed the arrows, Home, End, Page Up and Page Down, and stayed named scrolled right"
