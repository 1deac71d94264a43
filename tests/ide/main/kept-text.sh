#!/usr/bin/env bash
# Typed text outlives a crash and an end that nobody answers, and no file of the user's is written for it. A run
# killed with SIGKILL once the parser has put the typed text into the snapshots (a.c~, the untitled editor's): the
# next start offers it before it removes anything, and Cancel keeps it. A SIGTERM with a modified text file: the file
# stays as it was and its text is kept; the start after offers both runs' text, and Yes brings it back into editors
# (the copies stay until saved or closed), which a SIGHUP keeps again. No at the last start discards it all.
# Usage: kept-text.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=kept-text work=$2
. "$(dirname "$0")/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'int main(void)\n{\n    return 0;\n}\n' >"$work/src/a.c"
printf 'plain notes\n' >"$work/src/notes.txt"
cp "$work/src/a.c" "$work/a.c.before"
cp "$work/src/notes.txt" "$work/notes.txt.before"
run=$work/run
kept=$run/state/quarvel/kept
temp=$work/install/share/quarvel/temp

# The user's files are as they were.
unchanged() {
    cmp -s "$work/src/a.c" "$work/a.c.before" || session_fail "$1: a.c was written"
    cmp -s "$work/src/notes.txt" "$work/notes.txt.before" || session_fail "$1: notes.txt was written"
}

# offer WHAT: waits for the question that offers kept text; box is its window, $session_seen holds its text.
offer() {
    box=$(session_window '^Quarvel 4\.0' 30 "$session_main") || session_fail "$1: no question offers the kept text"
    session_look 30 'When Quarvel last ended, unsaved changes were kept' "$1: the question is not the offer"
}

# answer BOX KEYS...: answers the question and waits for it to go.
answer() {
    local box=$1
    shift
    session_focus "$box"
    session_keys "$@"
    session_window_gone '^Quarvel 4\.0' "$session_main" || session_fail "the question did not close"
}

# kept_copy NAME TEXT: a kept copy of that file name (a pattern) holds the text.
kept_copy() {
    # shellcheck disable=SC2086
    grep -lq -- "$2" "$kept"/*-$1 2>/dev/null || session_fail "no kept copy of $1 holds \"$2\" ($(ls "$kept" 2>&1))"
}

no_kept_copies() {
    [ -z "$(find "$kept" -type f 2>/dev/null)" ]
}

# 1. A crash: typed text in a.c and in an untitled editor, in their snapshots only.
session_bramble "$run" "$work/src/a.c"
session_until 30 test -e "$work/src/a.c~" || session_fail "a.c did not open"
session_click_editor
session_keys ctrl+End
session_type "// crash text"
# The parser reads the active editor's text: each editor's in turn.
session_until 60 grep -q "crash text" "$work/src/a.c~" || session_fail "the parser's snapshot never held the typed text"
session_keys ctrl+n
session_type "int untitled_text;"
session_until 60 grep -qs "untitled_text" "$temp"/Untitled1.cpp~ ||
    session_fail "the untitled editor's snapshot never held its text"
kill -9 "$session_bramble_pid"
wait "$session_bramble_pid" 2>/dev/null || true
session_bramble_pid=""
unchanged "the crash"

# 2. The next start offers it and removes nothing before the answer; Cancel keeps it. Then a SIGTERM with notes.txt
# modified keeps its text too.
session_bramble "$run" "$work/src/notes.txt"
offer "after the crash"
session_seen_has "$work/src/a\.c" "the offer does not name a.c"
session_seen_has "Untitled1\.cpp" "the offer does not name the untitled editor"
[ -e "$work/src/a.c~" ] && [ -e "$temp/Untitled1.cpp~" ] || session_fail "kept text was removed before the answer"
session_shot offer-after-crash
answer "$box" Escape
grep -q "crash text" "$work/src/a.c~" || session_fail "Cancel did not keep a.c~"
session_click_editor
session_keys ctrl+End
session_type "typed in notes"
session_end
unchanged "SIGTERM"
kept_copy notes.txt "typed in notes"
grep -q "crash text" "$work/src/a.c~" || session_fail "the crash's text was not kept for the start after"

# 3. The start after offers both runs' text; Yes restores it into editors, and a SIGHUP keeps it again, from the
# editors: the copies they were restored from are gone then. Until then they stay, but for the untitled editor's,
# whose new editor's own file holds its text at once; a.c's snapshot is its editor's own again.
session_bramble "$run"
offer "after SIGTERM"
for name in "$work/src/a\.c" "$work/src/notes\.txt" "Untitled1\.cpp"; do
    session_seen_has "$name" "the offer does not name $name"
done
answer "$box" Return
untitled_gone() { [ ! -e "$temp/Untitled1.cpp" ] && [ ! -e "$temp/Untitled1.cpp~" ]; }
session_until 30 untitled_gone || session_fail "the restored untitled copies stayed"
kept_copy notes.txt "typed in notes"
grep -q "crash text" "$work/src/a.c~" || session_fail "a.c's snapshot went at the restore"
session_shot restored
session_end HUP
unchanged "SIGHUP after the restore"
kept_copy a.c "crash text"
kept_copy notes.txt "typed in notes"
kept_copy 'Untitled*.cpp' "untitled_text"
[ "$(find "$kept" -type f | wc -l)" -eq 3 ] || session_fail "not three kept copies: $(ls "$kept")"
[ ! -e "$work/src/a.c~" ] || session_fail "a.c~ was left at the end"

# 4. No discards it all; the run then ends without a record.
session_bramble "$run"
offer "No"
answer "$box" alt+n
session_until 30 no_kept_copies || session_fail "No left kept copies: $(ls "$kept")"
session_end
unchanged "No"
[ "$(find "$run/state/quarvel/runs" -name '*.list' | wc -l)" -eq 0 ] || session_fail "a run record was left"
[ -z "$(find "$temp" -name 'Untitled*')" ] || session_fail "untitled files were left: $(ls "$temp")"
echo "$check: the crash's and the SIGTERM's typed text was offered, kept on Cancel, restored on Yes, discarded on No"
