#!/usr/bin/env bash
# A run killed with SIGKILL leaves its parser snapshot and its hand-off socket behind; the next start removes
# them, and only them: a "<file>~" that the user made stays. A run that ends normally leaves no record.
# Usage: killed-run.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=killed-run work=$2
. "$(dirname "$0")/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'int main(void)\n{\n    return 0;\n}\n' >"$work/src/a.c"
printf 'int b;\n' >"$work/src/b.c"
printf 'the user'"'"'s own backup\n' >"$work/src/b.c~"
cp "$work/src/b.c~" "$work/b.c~.before"
run=$work/run

session_bramble "$run" "$work/src/a.c"
up() { [ -e "$work/src/a.c~" ] && compgen -G "$run/runtime/quarvel/Bramble-*" >/dev/null; }
session_until 30 up || true
socket=$(compgen -G "$run/runtime/quarvel/Bramble-*" | head -n1) || session_fail "no hand-off socket"
[ -e "$work/src/a.c~" ] || session_fail "no snapshot beside the open file"
kill -9 "$session_bramble_pid"
wait "$session_bramble_pid" 2>/dev/null || true
session_bramble_pid=""
[ -S "$socket" ] && [ -e "$work/src/a.c~" ] || session_fail "the killed run left nothing behind to check"

# The next start, with the same folders: the killed run's files go, the user's stay.
session_bramble "$run" "$work/src/b.c"
session_until 30 test ! -e "$work/src/a.c~" || session_fail "the killed run's snapshot a.c~ was not removed"
[ ! -e "$socket" ] || session_fail "the killed run's socket $socket was not removed"
cmp -s "$work/src/b.c~" "$work/b.c~.before" || session_fail "the user's b.c~ was touched"
[ "$(find "$run/state/quarvel/runs" -name '*.list' | wc -l)" -eq 1 ] || session_fail "not one record for one run"
session_end
[ "$(find "$run/state/quarvel/runs" -name '*.list' | wc -l)" -eq 0 ] || session_fail "a normal end left its record"
cmp -s "$work/src/b.c~" "$work/b.c~.before" || session_fail "the user's b.c~ was touched at the end"
echo "$check: the killed run's snapshot and socket were removed at the next start, the user's backup kept"
