#!/usr/bin/env bash
# Where the keys go, in the installed program on a virtual display, with real key presses and clicks: every way of
# bringing an open editor to the front (Ctrl+Tab, Ctrl+Shift+Tab, its file tab, Next Window, the Window menu, its
# frame's title, Return on its File Tree row, also when it is in front already) leaves the keys in that editor's text
# with the caret where it was, never in its scope combo or the tree; a refused
# open of a FIFO leaves the maximised editor maximised; a jump from the message window and a search from the Find
# dialog hand the keys to the editor's text at the place; Ctrl+S and Ctrl+C after a word open no word list, whichever
# key is let go first. Where each typed token landed is read from the widgets' texts in the program's description of
# its windows (ide/main/TestProbe.h). Pictures of the failures stay in the work folder.
# Usage: focus-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=focus-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_need Xvfb xdotool
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'int total1;\nint total2;\nint a_one(int x)\n{\n    x = total;\n    return total;\n}\n' >"$work/src/a.c"
printf 'int b_one(int x)\n{\n    return x + 1;\n}\n' >"$work/src/b.c"
printf 'notes\n' >"$work/src/notes.txt"
mkfifo "$work/src/pipe.c"
session_bramble "$work/run" "$work/src/a.c" "$work/src/b.c" "$work/src/notes.txt"
session_look 30 '^ *tab\* notes\.txt' "the three files did not open"
session_focus "$session_main"

# where TOKEN: where the token shows in the last description: "text of FILE" for an editor's text, else the line of
# the first widget that shows it and the file of the editor around it. (The symbol combo shows the word at the caret,
# which holds the token when it went into the text.)
where() {
    awk -v token="$1" '
        / TEditorForm title="/ { file = $0; sub(/.* title="/, "", file); sub(/".*/, "", file); sub(/\*$/, "", file)
                                 sub(/.*\//, "", file) }
        index($0, token) && /^ *line / { print "text of " file; found = 1; exit }
        index($0, token) && other == "" { other = $0; sub(/^ */, "", other); other = other " (in " file ")" }
        END { if (!found) print other }' <<<"$session_seen"
}
# line FILE N: line N of the file's editor in the last description.
line() {
    awk -v file="/$1" -v n="$2" '
        / TEditorForm title="/ { title = $0; sub(/.* title="/, "", title); sub(/".*/, "", title); sub(/\*$/, "", title)
                                 on = substr(title, length(title) - length(file) + 1) == file; count = 0 }
        on && /^ *line / { if (++count == n) { sub(/^ *line /, ""); print; exit } }' <<<"$session_seen"
}
# The file of the current file tab (without the modified mark).
front() {
    session_rows_tabs | awk '/^\*/ && !done { name = substr($0, 2); sub(/\*$/, "", name); print name; done = 1 }'
}
# The tabs of the file tab bar, the current one marked with a leading "*".
session_rows_tabs() {
    session_block FileTabs | sed -nE 's/^ *tab(\*?) ([^\t]*)\t.*/\1\2/p'
}
tab_place() {
    session_block FileTabs | sed -nE "s/^ *tab\\*? ${1//./\\.}\\*?\tat=([0-9]+),([0-9]+)$/\\1 \\2/p"
}

# Each editor's first line, and what was typed at its caret, which stays at the start of that line until a jump.
declare -A first typed
first[a.c]="int total1;" first[b.c]="int b_one(int x)" first[notes.txt]="notes"
typed[a.c]="" typed[b.c]="" typed[notes.txt]=""
tokens=0
# type_into FILE WHAT: types a new token, which must land in the file's text at the caret it had.
type_into() {
    local file=$1 what=$2 token=Q$((++tokens))
    session_type "$token"
    session_look 30 "$token" "after $what the typed \"$token\" showed nowhere"
    local at
    at=$(where "$token")
    [ "$at" = "text of $file" ] || session_probe_fail "after $what the keys went to $at, not to $file's text"
    typed[$file]+=$token
    [ "$(line "$file" 1)" = "${typed[$file]}${first[$file]}" ] ||
        session_probe_fail "after $what the caret of $file was not where it was: \"$(line "$file" 1)\""
}
# switch WHAT COMMAND...: the command brings another editor to the front, whose text takes the next keys.
switch() {
    local what=$1 before end=$((SECONDS + 30))
    shift
    session_look 30 '^ *tab\* ' "no file tab is current before $what"
    before=$(front)
    "$@"
    until session_look 30 '^ *tab\* ' "no file tab is current after $what" && [ "$(front)" != "$before" ]; do
        [ "$SECONDS" -lt "$end" ] || session_probe_fail "$what brought no other editor to the front"
    done
    type_into "$(front)" "$what"
}

type_into notes.txt "the start"
switch "Ctrl+Tab" session_keys ctrl+Tab
switch "a second Ctrl+Tab" session_keys ctrl+Tab
switch "Ctrl+Shift+Tab" session_keys ctrl+shift+Tab
click_tab() {
    read -r tx ty <<<"$(tab_place a.c)"
    xdotool mousemove --window "$session_main" "$tx" "$ty" click 1
}
switch "a click on the file tab of a.c" click_tab
switch "Next Window (Ctrl+F6)" session_keys ctrl+F6
# The Window menu's last entry names the last window made: notes.txt.
window_menu() {
    session_keys alt+w
    session_keys Up Return
}
switch "the Window menu's entry of notes.txt" window_menu
[ "$(front)" = notes.txt ] || session_probe_fail "the Window menu's last entry brought $(front) to the front"

# A FIFO handed over by a second start is refused; the maximised editor in front stays maximised and keeps the keys.
session_look 30 ' name=MdiArea ' "no editors' area"
area=$(session_place MdiArea)
# frame FILE: "X Y WIDTH HEIGHT" of the file's editor window in the area (the first widget titled with its name).
frame() {
    grep -E " title=\"[^\"]*/${1//./\\.}\\*?\" at=" <<<"$session_seen" |
        sed -nE '1s/.* at=(-?[0-9]+),(-?[0-9]+) size=([0-9]+)x([0-9]+).*/\1 \2 \3 \4/p'
}
[ "$(frame notes.txt)" = "$area" ] || session_probe_fail "the editor in front is not maximised to begin with"
run=$work/run
env QUARVEL_REGISTRY="$run/registry.reg" XDG_DATA_HOME="$run/data" XDG_STATE_HOME="$run/state" HOME="$run" \
    XDG_RUNTIME_DIR="$(readlink "$run/runtime")" \
    LSAN_OPTIONS="suppressions=$session_here/system-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    "$work/install/bin/Bramble" "$work/src/pipe.c" >"$run/second.log" 2>&1 &
second=$!
refusal=$(session_window '^Quarvel 4\.0' 30 "$session_main") || session_fail "the FIFO's open was not refused"
session_focus "$refusal"
session_keys Return
session_window_gone '^Quarvel 4\.0' "$session_main" || session_fail "the refusal stayed"
# The second start ends once the running program has answered, after the refusal.
session_until 30 eval '! kill -0 "$second" 2>/dev/null' || session_fail "the second start did not end"
wait "$second" || session_fail "the second start failed (log: $run/second.log)"
session_focus "$session_main"
session_look 30 ' name=MdiArea ' "no editors' area"
[ "$(frame notes.txt)" = "$area" ] ||
    session_probe_fail "after the refused open the editor in front is no longer maximised: $(frame notes.txt)"
[ "$(front)" = notes.txt ] || session_probe_fail "after the refused open $(front) is in front"
type_into notes.txt "the refused open"

# A double click on the maximised frame's title restores the frames; a click on the title of a.c's frame, where b.c's
# does not cover it, brings a.c to the front.
read -r fx fy fw _ <<<"$(frame notes.txt)"
xdotool mousemove --window "$session_main" $((fx + fw / 2)) $((fy + 10)) click --repeat 2 --delay 80 1
end=$((SECONDS + 30))
until session_look 30 ' name=MdiArea ' "no editors' area" && [ "$(frame notes.txt)" != "$area" ]; do
    [ "$SECONDS" -lt "$end" ] || session_probe_fail "the double click on the title did not restore the frame"
done
# The middle of a.c's title, unless another frame covers it.
read -r ax ay aw _ <<<"$(frame a.c)"
tx=$((ax + aw / 2)) ty=$((ay + 10))
for other in b.c notes.txt; do
    read -r ox oy ow oh <<<"$(frame "$other")"
    [ "$tx" -lt "$ox" ] || [ "$tx" -ge $((ox + ow)) ] || [ "$ty" -lt "$oy" ] || [ "$ty" -ge $((oy + oh)) ] ||
        session_probe_fail "the frame of $other covers the title of a.c"
done
title_click() {
    xdotool mousemove --window "$session_main" "$tx" "$ty" click 1
}
switch "a click on the title of a.c's frame" title_click
[ "$(front)" = a.c ] || session_probe_fail "the click on the title of a.c's frame brought $(front) to the front"

# Return on a file's row of the File Tree (a click selects it) gives that file's text the keys: on the row of the file
# in front as on another file's, which comes to the front.
tree_return() {
    session_look 30 "^ *row\\*? .*/${1//./\\.}" "no row of $1 in the File Tree"
    read -r rx ry <<<"$(session_row_place FileTreeView "/${1//./\\.}\\*?\$")"
    [ -n "$ry" ] || session_probe_fail "the row of $1 is not in sight"
    xdotool mousemove --window "$session_main" "$rx" "$ry" click 1
    session_keys Return
}
switch "Return on the File Tree row of b.c" tree_return b.c
[ "$(front)" = b.c ] || session_probe_fail "Return on the File Tree row of b.c brought $(front) to the front"
tree_return b.c
type_into b.c "Return on the File Tree row of b.c, in front"
switch "Return on the File Tree row of a.c" tree_return a.c
[ "$(front)" = a.c ] || session_probe_fail "Return on the File Tree row of a.c brought $(front) to the front"

# Word completion: with the caret right after "total" (total1 and total2 are known), Ctrl+S and Ctrl+C open no list,
# Ctrl let go first and last; the Return after them breaks the line rather than choosing "total1".
session_look 60 '^ *row\*? *total2' "the parse of a.c did not reach its symbol tree"
session_keys ctrl+Home Down Down Down Down End Left
session_look_gone 30 ' name=ScopeListPanel ' "a list was open before Ctrl+S"
session_keys ctrl+s
session_until 30 grep -q 'x = total;' "$work/src/a.c" || session_fail "Ctrl+S did not save a.c"
session_keys Return
session_look 30 '^ *line     (x = total|x = total1;)$' "Return after Ctrl+S changed nothing in line 5"
[ "$(line a.c 5)" = "    x = total" ] || session_probe_fail "Ctrl+S opened the word list, which took Return: $(line a.c 5)"
session_keys Down End Left
xdotool keydown ctrl keydown c keyup c keyup ctrl
session_keys Return
session_look 30 '^ *line     (return total|return total1;)$' "Return after Ctrl+C changed nothing in line 7"
[ "$(line a.c 7)" = "    return total" ] || session_probe_fail "Ctrl+C opened the word list, which took Return: $(line a.c 7)"

# The Find dialog, started with the keys in the message window, leaves them in the text it searched, over the word
# found; a double click on a hit of Find in Files in the file in front hands them from the message window to its text
# at the hit's line.
session_keys ctrl+Home
session_look 30 ' name=list_Message ' "no message window"
read -r lx ly _ _ <<<"$(session_place list_Message)"
xdotool mousemove --window "$session_main" $((lx + 40)) $((ly + 8)) click 1
session_keys ctrl+f
find=$(session_window '^Search Text' 30) || session_fail "Ctrl+F showed no Find dialog"
session_focus "$find"
session_type "a_one"
session_keys Return
session_window_gone '^Search Text' || session_fail "the Find dialog stayed"
session_type Q91
session_look 30 Q91 "after the Find dialog the typed \"Q91\" showed nowhere"
[ "$(where Q91)" = "text of a.c" ] || session_probe_fail "after the Find dialog the keys went to $(where Q91)"
[ "$(line a.c 3)" = "int Q91(int x)" ] || session_probe_fail "the keys did not replace the word found: $(line a.c 3)"

# The dialog's end left the program without an active window (there is no window manager): the shortcuts want one.
session_focus "$session_main"
session_keys ctrl+shift+f
fif=$(session_window '^Find In Files' 30) || session_fail "Ctrl+Shift+F showed no Find In Files dialog"
session_focus "$fif"
session_type "total2"
session_keys alt+d
session_look 30 ' name=rbtn_Search3 .*\[on\]' "Search in folder was not chosen"
session_keys Return
session_window_gone '^Find In Files' || session_fail "the Find In Files dialog stayed"
session_window_gone '^Searching Files' || session_fail "the search did not end"
session_focus "$session_main"
session_look 30 '^ *row .*a\.c:2:' "the hit in a.c did not reach the message window"
read -r hx hy <<<"$(session_row_place list_Message 'a\.c:2:')"
[ -n "$hy" ] || session_probe_fail "the hit in a.c is not in sight"
xdotool mousemove --window "$session_main" "$hx" "$hy" click --repeat 2 --delay 80 1
session_type Q90
session_look 30 Q90 "after the jump the typed \"Q90\" showed nowhere"
[ "$(where Q90)" = "text of a.c" ] || session_probe_fail "after the jump the keys went to $(where Q90)"
[[ "$(line a.c 2)" == *Q90* ]] || session_probe_fail "the jump's keys are not at its line: $(line a.c 2)"
session_end
echo "$check: the keys stayed with the editors' text through every switch, the refused FIFO, the search and the" \
    "jump; Ctrl+S and Ctrl+C opened no word list"
