#!/usr/bin/env bash
# Typed text outlives a crash and an end that nobody answers, and no file of the user's is written for it. A run
# killed with SIGKILL once the parser's snapshots hold the typed text: big.c's (3,000 lines of mixed line ends, its first
# line and those from 1,990 on changed), a.c's (three lines typed into, of mixed ends, and a line put in after its last
# with Enter, which gives the last line the file's first end), left at once for a new untitled
# editor (their snapshots catch up behind the front editor), and the untitled editor's. With a FIFO where a.c
# was, the next start still shows its window and the offer, naming a.c as no file, and a SIGTERM ends it while it
# asks. The start after offers the text before it removes anything, and Cancel keeps it. A SIGTERM with a modified text
# file: the file stays as it was and its text is kept; the start after offers both runs' text, and Yes brings it back
# into editors (a.c's and big.c's lines with their own mixed line ends; the copies stay until saved or closed), which a
# SIGHUP keeps again. No at the last start discards it all. Then an end whose state folder cannot be made, while the name of
# its folder in the temporary folder is a link that another could have made: the text goes to the runtime folder
# instead, never through the link; the next start under the same conditions offers it and is killed while it asks, and
# the start after the state folder is mended offers it again. Last, with the runtime folder's name taken by a file too:
# an end keeps the text in a folder of a name of its own, the next end takes the same folder again, and No at the start
# after removes it.
# Usage: kept-text.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=kept-text work=$2
. "$(dirname "$0")/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src" "$work/tmp"
# Mixed line ends: a line that nobody types in keeps its own end.
printf 'int main(void)\r\n{\n    return 0;\r\n}\n' >"$work/src/a.c"
printf 'plain notes\n' >"$work/src/notes.txt"
# Every third line with CR LF.
awk 'BEGIN { for (i = 1; i <= 3000; ++i) printf "int v%d;%s\n", i, i % 3 == 0 ? "\r" : "" }' >"$work/src/big.c"
cp "$work/src/a.c" "$work/a.c.before"
cp "$work/src/big.c" "$work/big.c.before"
cp "$work/src/notes.txt" "$work/notes.txt.before"
run=$work/run
kept=$run/state/quarvel/kept
temp=$work/install/share/quarvel/temp
# Where text goes that the state folder cannot take: the check's own temporary folder.
session_env=(TMPDIR="$work/tmp")

# The user's files are as they were.
unchanged() {
    cmp -s "$work/src/a.c" "$work/a.c.before" || session_fail "$1: a.c was written"
    cmp -s "$work/src/notes.txt" "$work/notes.txt.before" || session_fail "$1: notes.txt was written"
    cmp -s "$work/src/big.c" "$work/big.c.before" || session_fail "$1: big.c was written"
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

# kept_copy NAME TEXT [FOLDER]: a kept copy of that file name (a pattern) holds the text.
kept_copy() {
    local folder=${3:-$kept}
    # shellcheck disable=SC2086
    grep -lq -- "$2" "$folder"/*-$1 2>/dev/null || session_fail "no kept copy of $1 holds \"$2\" ($(ls "$folder" 2>&1))"
}

no_kept_copies() {
    [ -z "$(find "${1:-$kept}" -type f 2>/dev/null)" ]
}

# 1. A crash: big.c changed in its first line and from line 1,990 to its end (indented as a block), typed text in three
# lines of a.c, which a new untitled editor replaces in front at once, and in the untitled editor; each is in its
# snapshot only.
session_bramble "$run" "$work/src/a.c" "$work/src/big.c"
session_until 30 test -e "$work/src/big.c~" || session_fail "big.c did not open"
session_click_editor
session_keys ctrl+Home
session_type "X"
session_keys ctrl+g
session_type "1990"
session_keys Return shift+ctrl+End ctrl+shift+i
# The window is active again for its shortcuts once the dialog is gone.
session_click_editor
session_keys alt+Left
session_until 30 test -e "$work/src/a.c~" || session_fail "a.c did not open"
session_keys ctrl+Home
session_type "/* crash text */"
session_keys Down End
session_type "/*2*/"
session_keys Down End
session_type "/*3*/"
session_keys Down End Return
session_type "int tail;"
session_keys ctrl+n
session_type "int untitled_text;"
session_until 30 grep -q "int tail;" "$work/src/a.c~" ||
    session_fail "a.c's snapshot never caught up with the typing once a.c left the front"
session_until 30 grep -q "^[[:space:]]\+int v3000;" "$work/src/big.c~" ||
    session_fail "big.c's snapshot never held the indented block"
grep -q "^Xint v1;" "$work/src/big.c~" || session_fail "big.c's snapshot does not hold the X typed in its first line"
# What a save of that edit writes: each line of the snapshot with the end its line has in the file.
awk 'NR == FNR { end[FNR] = /\r$/ ? "\r\n" : "\n"; next } { sub(/\r$/, ""); printf "%s%s", $0, end[FNR] }' \
    "$work/big.c.before" "$work/src/big.c~" >"$work/big.c.restored"
session_until 60 grep -qs "untitled_text" "$temp"/Untitled1.cpp~ ||
    session_fail "the untitled editor's snapshot never held its text"
kill -9 "$session_bramble_pid"
wait "$session_bramble_pid" 2>/dev/null || true
session_bramble_pid=""
unchanged "the crash"

# 2. A FIFO where a.c was: the start shows its window and the offer, which names a.c as no file, without opening it;
# a SIGTERM while it asks ends it cleanly and keeps the text.
mv "$work/src/a.c" "$work/a.c.aside"
mkfifo "$work/src/a.c"
session_bramble "$run" "$work/src/notes.txt"
offer "with a FIFO for a.c"
session_seen_has "$work/src/a\.c \(not a file on disk now\)" "the offer does not name a.c as no file"
session_shot offer-with-fifo
session_end
[ -p "$work/src/a.c" ] || session_fail "the FIFO was replaced"
grep -q "crash text" "$work/src/a.c~" || session_fail "the end during the offer lost a.c's kept text"
rm "$work/src/a.c"
mv "$work/a.c.aside" "$work/src/a.c"

# 3. The next start offers it and removes nothing before the answer; Cancel keeps it. Then a SIGTERM with notes.txt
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

# 4. The start after offers both runs' text; Yes restores it into editors, and a SIGHUP keeps it again, from the
# editors: the copies they were restored from are gone then. Until then they stay, but for the untitled editor's,
# whose new editor's own file holds its text at once; a.c's snapshot is its editor's own again. The restored a.c holds
# every line the crash kept with the line end it had.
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
kept_copy big.c "^Xint v1;"
[ "$(find "$kept" -type f | wc -l)" -eq 4 ] || session_fail "not four kept copies: $(ls "$kept")"
[ ! -e "$work/src/a.c~" ] && [ ! -e "$work/src/big.c~" ] || session_fail "a snapshot was left at the end"
# As a save of the editor at the crash would have written it: Enter gave the line it ended the file's first end.
printf '/* crash text */int main(void)\r\n{/*2*/\n    return 0;/*3*/\r\n}\r\nint tail;\n' >"$work/a.c.restored"
cmp -s "$kept"/*-a.c "$work/a.c.restored" ||
    session_fail "a.c came back from the crash with other line ends: $(od -c "$kept"/*-a.c | head -n 5)"
cmp -s "$kept"/*-big.c "$work/big.c.restored" ||
    session_fail "big.c came back from the crash with other line ends: $(cmp "$kept"/*-big.c "$work/big.c.restored")"

# 5. No discards it all; the run then ends without a record.
session_bramble "$run"
offer "No"
answer "$box" alt+n
session_until 30 no_kept_copies || session_fail "No left kept copies: $(ls "$kept")"
session_end
unchanged "No"
[ "$(find "$run/state/quarvel/runs" -name '*.list' | wc -l)" -eq 0 ] || session_fail "a run record was left"
[ -z "$(find "$temp" -name 'Untitled*')" ] || session_fail "untitled files were left: $(ls "$temp")"

# 6. A state folder that cannot be made (below a file), and the name of the folder in the temporary folder taken by a
# link to a folder that another could have made: SIGTERM keeps the typed text in the runtime folder, beside a list of
# its own, and nothing goes through the link.
printf 'a file\n' >"$work/plain"
mkdir -p "$work/elsewhere"
ln -s "$work/elsewhere" "$work/tmp/quarvel-kept-$(id -u)"
session_env=(TMPDIR="$work/tmp" XDG_STATE_HOME="$work/plain/state")
session_bramble "$run" "$work/src/notes.txt"
session_click_editor
session_keys ctrl+End
session_type "typed without a state folder"
session_end
unchanged "SIGTERM without a state folder"
spare="$(readlink "$run/runtime")/quarvel-kept"
grep -q "unsaved text kept in $spare/" "$run/bramble.log" ||
    session_fail "the end did not say it kept the text in $spare: $(tail -n 5 "$run/bramble.log")"
kept_copy notes.txt "typed without a state folder" "$spare"
[ -z "$(ls -A "$work/elsewhere")" ] || session_fail "the text went through the link: $(ls "$work/elsewhere")"
# The next start, the state folder as it was, offers it; killed while it asks, it loses nothing.
session_bramble "$run"
offer "without a state folder"
session_seen_has "$work/src/notes\.txt" "the offer without a state folder does not name notes.txt"
kill -9 "$session_bramble_pid"
wait "$session_bramble_pid" 2>/dev/null || true
session_bramble_pid=""
# The state folder mended: the start after offers it again, and No discards it.
session_env=(TMPDIR="$work/tmp")
session_bramble "$run"
offer "once the state folder is mended"
session_seen_has "$work/src/notes\.txt" "the offer after the mend does not name notes.txt"
answer "$box" alt+n
session_until 30 no_kept_copies "$spare" || session_fail "No left kept copies: $(ls "$spare")"
session_end
unchanged "No after the mend"
[ -z "$(find "$spare/runs" -name '*.list')" ] || session_fail "the list beside the copies was left"

# 7. The runtime folder's name taken by a file as well: a SIGTERM keeps the typed text in a folder of a name of its own
# in the temporary folder; the next end, the text left for later, takes the same folder; No at the start after removes
# it, copies, lists and all.
rm -rf "$spare"
printf 'a file\n' >"$spare"
session_env=(TMPDIR="$work/tmp" XDG_STATE_HOME="$work/plain/state")
fresh() { find "$work/tmp" -mindepth 1 -maxdepth 1 -type d -name "quarvel-kept-$(id -u)-??????"; }
session_bramble "$run" "$work/src/notes.txt"
session_click_editor
session_keys ctrl+End
session_type "typed into a fresh folder"
session_end
unchanged "SIGTERM into a fresh folder"
own=$(fresh)
[ "$(printf '%s\n' "$own" | grep -c .)" -eq 1 ] || session_fail "not one fresh folder: $own"
kept_copy notes.txt "typed into a fresh folder" "$own"
session_bramble "$run" "$work/src/notes.txt"
offer "from a fresh folder"
answer "$box" Escape
session_click_editor
session_keys ctrl+End
session_type "typed again"
session_end
unchanged "a second SIGTERM into a fresh folder"
[ "$(fresh)" = "$own" ] || session_fail "the second end did not take the same folder: $(fresh)"
kept_copy notes.txt "typed again" "$own"
session_bramble "$run"
offer "of two ends in one fresh folder"
answer "$box" alt+n
session_until 30 test ! -e "$own" || session_fail "No left the fresh folder: $(find "$own")"
session_end
unchanged "No to the fresh folder's text"
echo "$check: the crash's and the SIGTERM's typed text was offered, kept on Cancel and while a FIFO stood in a file's" \
    "place, restored on Yes with its own line ends, discarded on No, and kept and offered without a state folder," \
    "where two ends took one fresh folder, which No removed"
