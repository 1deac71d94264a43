#!/usr/bin/env bash
# The search keys in the installed program on a virtual display, with real key presses: the Find, Replace and Find
# in Files dialogs open with their last search text selected, so that a word typed replaces it, and End or an arrow
# key keeps it; F3 and Shift+F3 walk a plain text's occurrences one at a time, the one after the other in either
# order. Where the keys went is read from the widgets' texts in the program's description of its windows
# (ide/main/TestProbe.h): the dialogs' fields, and the editor's lines after a letter typed over the selection.
# Usage: search-keys-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=search-keys-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_need Xvfb xdotool
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'int total_1;\nint total_2;\nint total_3;\n' >"$work/src/a.c"
session_bramble "$work/run" "$work/src/a.c"
session_look 30 '^ *line int total_3;$' "a.c did not open"

# line N: line N of the editor's text in the last description.
line() {
    session_block SynEditor | awk -v n="$1" '/^ *line / && ++count == n { sub(/^ *line /, ""); print }'
}
# field NAME: the text of the field of that object name in the last description.
field() {
    session_block "$1" | sed -nE '1s/.* text="(.*)"$/\1/p'
}
# open KEYS TITLE: the keys in the main window open the dialog of that title, which takes the keyboard.
open() {
    session_keys "$1"
    dialog=$(session_window "^$2" 30) || session_fail "$1 showed no $2 dialog"
    session_focus "$dialog"
}
# close KEY TITLE: the key ends the dialog of that title; the keyboard goes back to the main window. (A dialog's end
# leaves the program without an active window, as there is no window manager.)
close() {
    session_keys "$1"
    session_window_gone "^$2" || session_fail "$1 left the $2 dialog open"
    session_focus "$session_main"
}
# type_in WHAT NAME KEYS LETTERS WANT: the keys (none: "") and the letters, typed into the dialog, reach its field of
# that object name, which then reads WANT.
type_in() {
    local what=$1 name=$2 keys=$3 letters=$4 want=$5
    [ -z "$keys" ] || session_keys $keys
    session_type "$letters"
    session_look 30 " name=$name .*text=\"[^\"]*$letters" "in $what the typed \"$letters\" did not reach $name"
    [ "$(field "$name")" = "$want" ] ||
        session_probe_fail "in $what ${keys:+$keys then }\"$letters\" made $name \"$(field "$name")\", not \"$want\""
}
# over WHAT TOKEN N WANT: the token typed over the editor's selection lands in line N, which then reads WANT.
over() {
    local what=$1 token=$2 n=$3 want=$4
    session_type "$token"
    session_look 30 "^ *line .*$token" "after $what the typed \"$token\" showed in no line"
    [ "$(line "$n")" = "$want" ] ||
        session_probe_fail "after $what \"$token\" did not replace the occurrence in line $n: $(session_block SynEditor |
            grep "$token")"
}

# The first search: the Find dialog's field is empty.
session_click_editor
session_keys ctrl+Home
open ctrl+f 'Search Text'
type_in "the first Find dialog" SearchEdit "" total_ total_
close Return 'Search Text'
# F3 goes to line 2's occurrence; Shift+F3 goes back to line 1's at once.
session_keys F3 shift+F3
over "Find, F3, Shift+F3" Q1 1 "int Q11;"
# From the end: Shift+F3 twice reaches line 2's occurrence; F3 goes on to line 3's at once.
session_keys ctrl+End shift+F3 shift+F3 F3
over "Ctrl+End, Shift+F3, Shift+F3, F3" Q2 3 "int Q23;"

# Each dialog opens with the last search text selected: a word typed replaces it, and the search takes that word.
open ctrl+f 'Search Text'
type_in "the second Find dialog" SearchEdit "" Q1 Q1
close Return 'Search Text'
over "the second Find" Q3 1 "int Q31;"
# End keeps the text.
open ctrl+f 'Search Text'
type_in "the Find dialog after End" SearchEdit End Z Q1Z
close Escape 'Search Text'

open ctrl+r 'Replace Text'
type_in "the Replace dialog" SearchEdit "" int int
session_keys alt+p
type_in "the Replace dialog" ReplaceEdit "" long long
session_keys Return
confirm=$(session_window '^Confirm replace' 30) || session_fail "the Replace dialog asked nothing"
session_focus "$confirm"
session_keys alt+a
session_window_gone '^Confirm replace' || session_fail "the confirmation stayed"
session_focus "$session_main"
session_look 30 '^ *line long Q23;$' "Replace All did not reach line 3"
[ "$(line 1) $(line 2)" = "long Q31; long total_2;" ] ||
    session_probe_fail "Replace All replaced other text: \"$(line 1)\", \"$(line 2)\""
# An arrow key keeps the text.
open ctrl+r 'Replace Text'
type_in "the Replace dialog after Left" SearchEdit Left Z Zint
close Escape 'Replace Text'

open ctrl+shift+f 'Find In Files'
type_in "the first Find in Files dialog" SearchEdit "" long long
close Return 'Find In Files'
session_window_gone '^Searching Files' || session_fail "the search in files did not end"
session_focus "$session_main"
open ctrl+shift+f 'Find In Files'
type_in "the second Find in Files dialog" SearchEdit "" total total
close Escape 'Find In Files'
open ctrl+shift+f 'Find In Files'
type_in "the Find in Files dialog after Right" SearchEdit Right Z longZ
close Escape 'Find In Files'
session_end
echo "$check: the three dialogs opened with their search text selected, which typing replaced and End or an arrow" \
    "kept; F3 and Shift+F3 went back and forth one occurrence at a time"
