#!/usr/bin/env bash
# The desktop's opener may run the help viewer in the foreground until the user closes it (xdg-open with an
# editor as the handler of HTML). Help > Quarvel Help with such a viewer open: the window goes on answering
# (Help > About Quarvel shows), and SIGTERM ends the program cleanly while the viewer is still open, which stays.
# A screenshot with the viewer open is left in the work folder.
# Usage: help-viewer.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=help-viewer work=$2
. "$(dirname "$0")/desktop-session.sh"
session_install "$1"
session_display

# The viewer says what it opens, then stays until its exit code is written into the gate.
gate=$work/gate opened=$work/opened
mkfifo "$gate"
printf '#!/bin/sh\necho "$1" >> "%s"\nread code < "%s"\nexit $code\n' "$opened" "$gate" >"$work/viewer"
chmod +x "$work/viewer"
# Writing blocks until the viewer reads: it fails after a while when no viewer is there.
viewer_close() { timeout 10 sh -c 'echo 0 > "$1"' sh "$gate"; }
trap '[ ! -s "$opened" ] || viewer_close 2>/dev/null || true; session_cleanup' EXIT
session_env=(QUARVEL_HELP_OPENER="$work/viewer")

session_bramble "$work/run"
session_click_editor
session_keys alt+h Down Return
session_until 30 test -s "$opened" || session_fail "Help > Quarvel Help started no viewer"
grep -q '/help/Quarvel.html$' "$opened" || session_fail "the viewer was given $(cat "$opened")"

session_click_editor
# Up from the menu's start wraps round to its last item.
session_keys alt+h Up Return
about=$(session_window '^About Quarvel$' 30) || session_fail "the window did not answer while the viewer was open"
session_shot viewer-open
session_focus "$about"
session_keys Escape
session_window_gone '^About Quarvel$' || session_fail "About Quarvel did not close"

session_end
viewer_close || session_fail "the viewer did not stay open after the program's end"
rm "$opened"
echo "$check: the window answered while the viewer was open, and ended on SIGTERM (shot: viewer-open.png)"
