#!/usr/bin/env bash
# The installed program on a virtual display, driven from the keyboard alone, where the keys went read back from the
# widgets (ide/main/TestProbe.h): Go to Scope (Alt+G) selects the scope box's text, so that typing replaces it and
# filters the scope list; Escape in each control of the scope bar, reached with Tab from the scope box, gives the
# keys back to the text, which the next letter typed shows; the drop-down button opens its list on Return; the symbol
# combo takes no typing, and Return there goes to its symbol and gives the keys to the text. A parse that ends while the
# scope box has the keys leaves its text selected; without the keys the box follows the caret's scope at a parse. The
# screenshots stay in the work folder.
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
# (What it shows may change meanwhile: a parse that ends while a letter typed above was in the text shows that word.)
[[ "$(session_block SymbolEdit | head -n 1)" != *zz* ]] || session_probe_fail "the symbol combo took the letters typed"
session_keys Escape
text_has c "Escape in the symbol combo"

session_keys alt+g Tab Tab Tab Escape
text_has d "Escape on Go"
session_keys alt+g Tab Tab Tab Tab Escape
text_has e "Escape on the menu button"
session_shot back-in-text

# Return in the symbol combo: with no symbol shown (the caret before main's return) it gives the keys back to the
# text; with the call's helper at the caret, after letters the combo does not take, it goes to helper's definition,
# where the text takes the keys.
session_keys alt+g Tab Tab Return
text_has f "Return in the symbol combo without a symbol"
session_keys End Left Left Left Left
session_look 30 ' name=SymbolEdit .* text="int helper\(int n\)"' "the symbol combo does not show helper at the call"
session_keys alt+g Tab Tab
session_type "zz"
session_keys Return
session_type "q"
session_look 30 '^ *line int qhelper\(int n\) \{$' \
    "Return in the symbol combo did not give the keys to the text at helper's definition"
session_shot symbol-return
session_keys BackSpace

# Without the keys the scope box follows the caret's scope when a parse ends: the caret in the body of a function
# typed at the end.
session_keys ctrl+End Return
session_type "int hello(void) { return 0; }"
session_keys Left Left Left Left
session_look 60 ' name=ScopeEdit .* text="hello"' "the scope box did not show the caret's new scope after the parse"

# scope_try NAME: another function typed at the end, Go to Scope at once, and once the parse brings NAME into the
# symbol tree the first three letters of it typed. False, with the text as it was, when that parse did not end while
# the scope box had the keys: it ended before Go to Scope (the tree shows NAME at once), or ran at its moment (Go to
# Scope does nothing then, and the letters go into the text).
scope_try() {
    local name=$1 letters=${1:0:3}
    session_keys End Return
    xdotool type --delay 20 "int $name(void) { return 1; }"
    xdotool key --delay 50 Left Left Left Left alt+g
    session_look 30 ' name=ScopeEdit ' "no scope box"
    if grep -qE "^ *row .*$name" <<<"$session_seen"; then
        session_keys Escape
        return 1
    fi
    session_look 60 "^ *row .*$name" "the parse of $name did not reach the symbol tree"
    session_shot "parsed-$name"
    session_type "$letters"
    session_look 30 ' name=ScopeEdit '
    if grep -qE "^ *line int $name\(void\) \{ return ${letters}1; \}\$" <<<"$session_seen"; then
        session_keys BackSpace BackSpace BackSpace
        return 1
    fi
}
# The parse ends while the box has the keys: the letters typed replace the scope's name and filter the new list.
tried=""
for name in hallo hullo hillo hollo; do
    tried+=" $name"
    scope_try $name && break
    [ $name != hollo ] || session_fail "no parse ended while the scope box had the keys (tried:$tried)"
done
session_shot goto-scope-after-parse
session_seen_has " name=ScopeEdit .* text=\"${name:0:3}\"" \
    "the letters typed after a parse did not replace the scope's name: $(session_block ScopeEdit | head -n 1)"
[ "$(session_rows ScopeList | sed 's/^[0-9]*//')" = "$name" ] ||
    session_probe_fail "the scope list did not keep $name alone: $(session_rows ScopeList)"
session_keys Escape
session_look 30 " name=ScopeEdit .* text=\"$name\"" "Escape did not show the caret's scope after the parse"

session_end
echo "$check: Go to Scope replaced the scope's name, also after a parse; Escape left each control of the bar for the" \
    "text; Return in the symbol combo went to its symbol"
