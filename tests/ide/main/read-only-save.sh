#!/usr/bin/env bash
# A file that becomes read-only while it is open (given to another owner, or its write permission taken away) is
# not replaced by Save: the program says so and offers Save As, and the text lands in the new file while the
# read-only one keeps its contents and its owner. Root may write every file, so a root run starts the program
# as an ordinary user (skipped when the machine allows none).
# Usage: read-only-save.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=read-only-save work=$2
. "$(dirname "$0")/desktop-session.sh"
session_pick_user || { echo "$check: no ordinary user to run as; skipped"; exit 77; }
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'int main(void)\n{\n    return 0;\n}\n' >"$work/src/a.c"
session_give "$work/src"
session_bramble "$work/run" "$work/src/a.c"
session_until 30 test -e "$work/src/a.c~" || session_fail "the file did not open"

session_click_editor
session_keys ctrl+End
session_type "// changed"
# Read-only from now on, while the program stays active: another owner when it runs as another user, else no
# write permission.
if [ -n "$session_user" ]; then chown 0:0 "$work/src/a.c"; else chmod a-w "$work/src/a.c"; fi
cp -p "$work/src/a.c" "$work/a.c.before"
owner=$(stat -c %u "$work/src/a.c")
session_keys ctrl+s
box=$(session_window '^Quarvel 4\.0' 30 "$session_main") || session_fail "Save did not say that the file is read-only"
session_shot read-only-message
session_focus "$box"
session_keys Return
dialog=$(session_window '^Save a\.c as' 30) || session_fail "Yes did not offer Save As"
session_focus "$dialog"
session_type "$work/src/copy.c"
session_keys Return
session_until 30 test -e "$work/src/copy.c" || session_fail "nothing was saved under the new name"
grep -q "// changed" "$work/src/copy.c" || session_fail "the new file lacks the typed text"
cmp -s "$work/src/a.c" "$work/a.c.before" || session_fail "the read-only file was replaced"
[ "$(stat -c %u "$work/src/a.c")" = "$owner" ] || session_fail "the read-only file changed its owner"
session_end
echo "$check: the read-only file was kept and the text saved as copy.c"
