#!/usr/bin/env bash
# A file that another program changes while its editor holds typed text: Save asks before it writes over the other
# program's version, and Enter keeps that version; the question at activation says that a reload drops the typing,
# and Enter keeps the typing, which the next Save writes without asking again. A file deleted meanwhile: No on the
# question of the gone file closes the editor only through the close's own question, and Cancel keeps it with its
# typing. The screenshots of the questions stay in the work folder.
# Usage: changed-on-disk.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=changed-on-disk work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
file="$work/src/a.c"
printf 'int main(void)\n{\n    return 0;\n}\n' >"$file"
session_bramble "$work/run" "$file"
session_until 30 test -e "$file~" || session_fail "the file did not open"

session_click_editor
session_keys ctrl+End
session_type "// mine"
# Another program rewrites the file while the program keeps the keyboard.
sh -c 'printf "/* theirs */\n" >"$1"' sh "$file"
session_keys ctrl+s
box=$(session_window '^Quarvel 4\.0' 30 "$session_main") || session_fail "Save did not ask"
session_look 30 'changed on disk since it was read; overwrite\?' "Save asked something else"
session_shot save-question
session_focus "$box"
session_keys Return
session_window_gone '^Quarvel 4\.0' "$session_main" || session_fail "the question did not close"
[ "$(cat "$file")" = "/* theirs */" ] || session_fail "Enter wrote over the other program's version"

# Activation checks the open files. A busy machine may not report the first switch of the keyboard.
dialog=""
for _ in 1 2 3 4 5 6; do
    session_deactivate
    session_focus "$session_main"
    dialog=$(session_window '^File changed, reload it\?' 5) && break
done
[ -n "$dialog" ] || session_fail "no question about the changed file"
session_look 30 'The unsaved changes will be lost' "the reload question did not name the loss"
session_shot reload-question
session_focus "$dialog"
session_keys Return
session_window_gone '^File changed, reload it\?' || session_fail "the reload question did not close"
session_click_editor
session_keys ctrl+s
session_until 30 grep -q "// mine" "$file" || session_fail "the kept text was not saved"
grep -q "theirs" "$file" && session_fail "Enter reloaded the other program's version"

# Deleted with typing in the editor: No closes it only when the close's question agrees.
session_type " and more"
rm "$file"
box=""
for _ in 1 2 3 4 5 6; do
    session_deactivate
    session_focus "$session_main"
    box=$(session_window '^Quarvel 4\.0' 5 "$session_main") && break
done
[ -n "$box" ] || session_fail "no question about the deleted file"
session_look 30 'is not available' "the question was not about the deleted file"
session_focus "$box"
session_keys n
session_look 30 'Save changes to' "No closed the editor without asking about its typing"
session_shot close-question
close=$(session_window '^Quarvel 4\.0' 30 "$session_main") || session_fail "no close question"
session_focus "$close"
session_keys Escape
session_window_gone '^Quarvel 4\.0' "$session_main" || session_fail "the close question did not close"
session_look 30 'TEditorForm title=".*/src/a\.c\*"' "Cancel did not keep the editor with its typing"

# Back on disk: the typing is kept over it and saved.
printf 'int main(void);\n' >"$file"
dialog=""
for _ in 1 2 3 4 5 6; do
    session_deactivate
    session_focus "$session_main"
    dialog=$(session_window '^File changed, reload it\?' 5) && break
done
[ -n "$dialog" ] || session_fail "no question about the file back on disk"
session_focus "$dialog"
session_keys Return
session_window_gone '^File changed, reload it\?' || session_fail "the reload question did not close"
session_click_editor
session_keys ctrl+s
session_until 30 grep -q "and more" "$file" || session_fail "the kept editor lost its typing"
session_end
echo "$check: nothing was written over or dropped unasked"
