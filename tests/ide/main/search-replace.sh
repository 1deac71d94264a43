#!/usr/bin/env bash
# Replace over an editor and Find in Files, as a user does them: Ctrl+R, the texts typed, the confirmation
# answered with "Yes to all", the file saved; then Ctrl+Shift+F over the file's folder, whose hits fill the
# message window. Screenshots of the confirmation and of the hits are left in the work folder.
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
session_shot replace-confirm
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
session_keys Return
session_window_gone '^Find In Files' || session_fail "the Find In Files dialog stayed"
session_window_gone '^Searching Files' || session_fail "the search did not end"
sleep 0.5
session_shot find-in-files-hits
session_end
grep -q '^"FIFSearchText"="int y"$' "$work/run/registry.reg" || session_fail "the search text was not kept"
echo "$check: replaced all, saved, and found in files (shots: replace-confirm.png, find-in-files-hits.png)"
