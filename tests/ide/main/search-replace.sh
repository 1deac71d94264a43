#!/usr/bin/env bash
# Replace over an editor and Find in Files, as a user does them: Ctrl+R, the texts typed, the confirmation
# answered with "Yes to all", the file saved; then Ctrl+Shift+F over the file's folder, whose hits fill the
# message window: its Copy All gives the hits of both files, read back from the clipboard.
# Usage: search-replace.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=search-replace work=$2
. "$(dirname "$0")/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'int x = 1;\nint main(void)\n{\n    return x + x;\n}\n' >"$work/src/a.c"
printf 'int y;\n' >"$work/src/b.h"
session_bramble "$work/run" "$work/src/a.c"
session_until 30 test -e "$work/src/a.c~" || session_fail "the file did not open"

session_click_editor
session_keys ctrl+r
dialog=$(session_window '^Replace Text' 30) || session_fail "Ctrl+R showed no Replace dialog"
session_focus "$dialog"
session_type "x"
session_keys alt+p
session_type "y"
session_keys Return
confirm=$(session_window '^Confirm replace' 30) || session_fail "no confirmation before the first replacement"
session_focus "$confirm"
session_keys alt+a
session_window_gone '^Confirm replace' || session_fail "the confirmation stayed"
session_click_editor
session_keys ctrl+s
session_until 30 grep -q 'return y + y;' "$work/src/a.c" || true
[ "$(cat "$work/src/a.c")" = "$(printf 'int y = 1;\nint main(void)\n{\n    return y + y;\n}')" ] ||
    session_fail "the saved file is not the replaced text: $(cat "$work/src/a.c")"

session_keys ctrl+shift+f
fif=$(session_window '^Find In Files' 30) || session_fail "Ctrl+Shift+F showed no Find In Files dialog"
session_focus "$fif"
session_type "int y"
# Search in folder: the open file's folder.
session_keys alt+d
session_look 30 ' name=rbtn_Search3 .*\[on\]' "Search in folder was not chosen"
session_keys Return
session_window_gone '^Find In Files' || session_fail "the Find In Files dialog stayed"
session_window_gone '^Searching Files' || session_fail "the search did not end"
# The hits, as the message window's Copy All gives them (its menu's third entry from the bottom).
session_look 30 ' name=list_Message ' "no message window"
read -r list_x list_y _ _ <<<"$(session_place list_Message)"
xdotool mousemove --window "$session_main" $((list_x + 40)) $((list_y + 8)) click 3
session_look 30 ' name=PopupMenu2 window' "the message window's menu did not open"
session_keys Up Up Up Return
session_look_gone 30 ' name=PopupMenu2 window' "the message window's menu stayed"
hits=$(timeout 10 xclip -o -selection clipboard | tr -d '\r') || session_fail "nothing was copied"
grep -qx "$work/src/a.c:1:int y = 1;" <<<"$hits" && grep -qx "$work/src/b.h:1:int y;" <<<"$hits" &&
    [ "$(grep -c "^$work/src/" <<<"$hits")" -eq 2 ] ||
    session_fail "the hits are not the two lines of a.c and b.h: $hits"
session_end
grep -q '^"FIFSearchText"="int y"$' "$work/run/registry.reg" || session_fail "the search text was not kept"
echo "$check: replaced all, saved, and found in files the lines of a.c and b.h"
