#!/usr/bin/env bash
# A file deleted while open, kept in its editor with Yes: the editor takes typing at once (it does not wait for
# the next activation to lose its read-only state) and Save asks for a name. The parser's copy of the gone file
# is removed.
# Usage: keep-deleted.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=keep-deleted work=$2
. "$(dirname "$0")/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'int main(void)\n{\n    return 0;\n}\n' >"$work/src/a.c"
session_bramble "$work/run" "$work/src/a.c"
session_until 30 test -e "$work/src/a.c~" || session_fail "the file did not open"

rm "$work/src/a.c"
# Activation checks the open files: the question about the gone file comes up; Yes keeps it. A busy machine
# may not report the first switch of the keyboard, so it is tried again.
box=""
for _ in 1 2 3 4 5 6; do
    session_deactivate
    session_focus "$session_main"
    box=$(session_window '^Quarvel 4\.0' 5 "$session_main") && break
done
[ -n "$box" ] || session_fail "no question about the deleted file"
session_focus "$box"
session_keys Return
session_window_gone '^Quarvel 4\.0' "$session_main" || session_fail "the question did not close"

session_click_editor
session_keys ctrl+End
session_type "// kept"
session_keys ctrl+s
dialog=$(session_window '^Save a\.c as' 30) || session_fail "Save did not ask for a name"
session_focus "$dialog"
session_type "$work/src/kept.c"
session_keys Return
session_until 30 test -e "$work/src/kept.c" || true
session_shot after-save
[ -e "$work/src/kept.c" ] || session_fail "nothing was saved"
grep -q "// kept" "$work/src/kept.c" || session_fail "the kept editor did not take the typed text"
[ ! -e "$work/src/a.c~" ] || session_fail "the snapshot of the deleted file was left behind"
session_end
echo "keep-deleted: the kept editor is editable at once"
