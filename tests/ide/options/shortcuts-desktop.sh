#!/usr/bin/env bash
# The Shortcuts page of Environment Options in the installed program on a virtual display, from the keyboard alone,
# what the key field shows read back from the widgets (ide/main/TestProbe.h): a chord, Tab and Space on Add assign
# the chord, plain Tab and Shift+Tab leave the field without becoming its key, Ctrl+Tab is shown and kept, Escape and
# Enter close the dialog. After OK the chord opens Go to Line, Tab still indents the text, and the key map written at
# the end holds the chord in front of Go to Line's own key. The screenshots stay in the work folder.
# Usage: shortcuts-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=shortcuts-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_need Xvfb xdotool
session_install "$1"
session_display
keys=$work/install/share/quarvel/keys.dat
[ -f "$keys" ] || session_fail "no key map in the installation"
# entry N: the Nth 32-bit entry of the key map; group_of VALUE: the group (five entries) that holds the value.
entry() {
    od -An -t d4 -v -w4 -j $(($1 * 4)) -N 4 "$keys" | tr -d ' '
}
group_of() {
    od -An -t d4 -v -w4 "$keys" | awk -v value="$1" '$1 == value { print int((NR - 1) / 5); exit }'
}
ctrl_g=$((0x4000 | 0x47)) ctrl_alt_j=$((0x4000 | 0x8000 | 0x4A)) tab=9
goto_line=$(group_of $ctrl_g) edit_tab=$(group_of $tab)
[ -n "$goto_line" ] && [ -n "$edit_tab" ] || session_fail "the key map has no Ctrl+G or no Tab"
[ "$(group_of $ctrl_alt_j)" = "" ] || session_fail "the key map has Ctrl+Alt+J already"

mkdir -p "$work/src"
printf 'alpha\n' >"$work/src/notes.txt"
session_bramble "$work/run" "$work/src/notes.txt"
session_look 30 '^ *line alpha$' "the file did not open"

# Tools > Environment Options... (the menu's first item), the second page, the key field.
options() {
    session_focus "$session_main"
    session_keys alt+t Down Return
    dialog=$(session_window '^Environment Options$' 30) || session_fail "Environment Options did not open"
    session_focus "$dialog"
    session_keys ctrl+Tab alt+p
    session_look 30 ' name=edit_NewKey ' "the Shortcuts page did not show"
}
field_shows() {
    session_look 30 " name=edit_NewKey .* text=\"${1//+/\\+}\"" "$2"
}
field_is_empty() {
    session_look 30 ' name=edit_NewKey ' "the dialog is gone"
    session_seen_has ' name=edit_NewKey at=[0-9,]+ size=[0-9x]+$' "$1"
}
options
# Shift+Tab twice leaves the field for the command list (the field takes Alt+C as a key), where the first letters of
# Go to Line's command find it.
session_keys shift+Tab shift+Tab
session_type "Search. Go to L"
session_look 30 '^ *row\* Search\. Go to Line' "typing did not find Go to Line's command"

session_keys alt+p ctrl+alt+j
field_shows Ctrl+Alt+J "the chord did not show in the key field"
session_keys Tab
field_shows Ctrl+Alt+J "Tab replaced the chord in the key field"
session_shot chord-tab
session_keys space
session_look 30 ' name=edit_NewKey ' "the dialog is gone"
session_window '^Quarvel 4\.0' 0 "$session_main" "$dialog" >/dev/null &&
    session_probe_fail "Space on Add asked to take a key from another command"
[ "$(session_rows listbox_Shortcuts | tr '\n' ' ')" = "Ctrl+Alt+J Ctrl+G " ] ||
    session_probe_fail "Space on Add did not put the chord in front of Go to Line's key: $(session_rows listbox_Shortcuts)"
field_is_empty "the key field kept the chord after Add"
session_shot chord-added

# Shift+Tab goes back from Add to the field and on through the shortcuts to the commands, shown nowhere.
first=$(session_current listbox_Command)
session_keys shift+Tab
field_is_empty "Shift+Tab became the key"
session_keys shift+Tab shift+Tab End
session_look 30 ' name=edit_NewKey ' "the dialog is gone"
field_is_empty "Shift+Tab became the key"
[ "$(session_current listbox_Command)" = "$(session_rows listbox_Command | tail -n 1)" ] &&
    [ "$first" != "$(session_current listbox_Command)" ] || session_probe_fail "Shift+Tab did not move back to the commands"
# With Ctrl, Tab is a key to assign and stays in the field.
session_keys alt+p ctrl+Tab
field_shows Ctrl+Tab "Ctrl+Tab did not show in the key field"
session_seen_has ' name=qt_tabwidget_tabbar .* text="Shortcuts"' "Ctrl+Tab left the Shortcuts page"
session_keys space
field_shows Space "Ctrl+Tab left the key field"
# Enter in the field presses OK.
session_keys Return
session_window_gone '^Environment Options$' || session_fail "Enter in the key field did not press OK"
options
session_keys Escape
session_window_gone '^Environment Options$' || session_fail "Escape in the key field did not close the dialog"

# Tab indents the text; the chord opens Go to Line.
session_focus "$session_main"
session_keys Home Tab
session_look 30 '^ *line (\\t| +)alpha$' "Tab did not indent the text"
session_window '^Go to Line$' 0 >/dev/null && session_fail "Tab opened Go to Line"
session_keys ctrl+alt+j
goto=$(session_window '^Go to Line$' 30) || session_fail "the chord did not open Go to Line"
session_shot chord-opens-go-to-line
session_focus "$goto"
session_keys Escape
session_window_gone '^Go to Line$' || session_fail "Go to Line stayed"

# The key map is written when the program ends.
session_end
[ "$(entry $((goto_line * 5)))" = $ctrl_alt_j ] && [ "$(entry $((goto_line * 5 + 1)))" = $ctrl_g ] ||
    session_fail "the key map written does not give Go to Line the chord and then Ctrl+G"
[ "$(entry $((edit_tab * 5)))" = $tab ] || session_fail "the key map written took Tab from its command"
echo "$check: a chord, Tab and Space on Add assigned the chord; Tab and Shift+Tab did not become the key; Tab still" \
    "indents"
