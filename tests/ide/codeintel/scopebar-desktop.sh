#!/usr/bin/env bash
# The installed program on a virtual display, driven from the keyboard alone, where the keys went read back from the
# widgets (ide/main/TestProbe.h): Go to Scope (Alt+G) selects the scope box's text, so that typing replaces it and
# filters the scope list; Escape in each control of the scope bar, reached with Tab from the scope box, gives the
# keys back to the text, which the next letter typed shows; the drop-down button opens its list on Return; the symbol
# combo takes no typing. The screenshots stay in the work folder.
# Usage: scopebar-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=scopebar-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_need Xvfb xdotool
session_install "$1"
session_display
mkdir -p "$work/src"
printf 'int helper(int n) {\n    return n;\n}\nint main(void) {\n    return helper(2);\n}\n' >"$work/src/scope.c"
session_bramble "$work/run" "$work/src/scope.c"
# The parse has ended when the symbol tree shows the file's functions.
session_look 120 '^ *row .*main' "the parse of the file did not reach the symbol tree"

session_click_editor
# The caret at the start of main's return line.
session_keys ctrl+Home Down Down Down Down Home
session_look 30 ' name=ScopeEdit .* text="main"' "the scope box does not show main at the caret"
symbol=$(session_block SymbolEdit | head -n 1 | sed -n 's/.* text="\(.*\)"$/\1/p')

# text_has LETTER: the letter typed went into the text at the caret (the start of main's return line); Backspace
# takes it out again.
text_has() {
    session_type "$1"
    session_look 30 "^ *line $1    return helper\\(2\\);\$" "$2: the letter typed next did not reach the text"
    session_keys BackSpace
}

# "ai" is no prefix of main, so the box completes nothing, and the list keeps main, which holds it.
session_keys alt+g
session_type "ai"
session_look 30 ' name=ScopeListPanel ' "typing after Go to Scope did not open the scope list"
session_shot goto-scope-typed
session_seen_has ' name=ScopeEdit .* text="ai"' "the letters typed after Go to Scope did not replace the scope's name"
rows=$(session_rows ScopeList)
[ "$(wc -l <<<"$rows")" -eq 1 ] && [[ "$rows" == *main ]] ||
    session_probe_fail "the scope list did not keep main alone: $rows"
session_keys Escape
session_look_gone 30 ' name=ScopeListPanel ' "Escape did not close the scope list"
session_seen_has ' name=ScopeEdit .* text="main"' "Escape did not bring the current scope back"
text_has a "Escape in the scope box"

# The drop-down button: Return opens the list (and the keys go back to the scope box); a Tab away hides it again.
session_keys alt+g Tab
session_keys Return
session_look 30 ' name=ScopeListPanel ' "Return on the drop-down button did not open the scope list"
session_shot dropdown-return
session_keys Tab
session_look_gone 30 ' name=ScopeListPanel ' "the scope list stayed when the keys left the scope box"
session_keys Escape
text_has b "Escape on the drop-down button"

# The symbol combo takes no typing.
session_keys alt+g Tab Tab
session_type "zz"
session_look 30 ' name=SymbolEdit ' "no symbol combo"
[ "$(session_block SymbolEdit | head -n 1 | sed -n 's/.* text="\(.*\)"$/\1/p')" = "$symbol" ] ||
    session_probe_fail "the symbol combo took the letters typed"
session_keys Escape
text_has c "Escape in the symbol combo"

session_keys alt+g Tab Tab Tab Escape
text_has d "Escape on Go"
session_keys alt+g Tab Tab Tab Tab Escape
text_has e "Escape on the menu button"
session_shot back-in-text

session_end
echo "$check: Go to Scope replaced the scope's name; Escape left each control of the bar for the text"
