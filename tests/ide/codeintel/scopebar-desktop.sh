#!/usr/bin/env bash
# The installed program on a virtual display, driven from the keyboard alone, where the keys went read back from the
# widgets (ide/main/TestProbe.h): Go to Scope (Alt+G) selects the scope box's text, so that typing replaces it and
# filters the scope list; Escape in each control of the scope bar, reached with Tab from the scope box, gives the
# keys back to the text, which the next letter typed shows; the drop-down button opens its list on Return; the symbol
# combo takes no typing, Return there goes to its symbol and gives the keys to the text, and Escape in its dropped-down
# list gives them to the text too. Without the keys the box follows the caret's scope at a parse. A parse held by
# Pause Parse until Reparse (clicked on the status bar's parser panel) runs for sure while Go to Scope is pressed: the
# box takes the keys at once and no letter reaches the text; a parse that ends while the box has the keys leaves its
# text selected, and a scope chosen during the parse is gone to once the parse ends, where that parse puts it. The
# screenshots stay in the work folder.
# Usage: scopebar-desktop.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=scopebar-desktop work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_need Xvfb xdotool
session_install "$1"
session_display
mkdir -p "$work/src"
# A long function after the two makes each parse last long enough for a click to pause it (most often the first try).
{
    printf 'int helper(int n) {\n    return n;\n}\nint main(void) {\n    return helper(2);\n}\n'
    printf 'int filler(int x) {\n'
    awk 'BEGIN { for (i = 0; i < 1000000; ++i) printf "    x += %d;\n", i % 10 }'
    printf '    return x;\n}\n'
} >"$work/src/scope.c"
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
# Escape in its dropped-down list closes the list and gives the keys to the text as well.
session_keys alt+g Tab Tab alt+Down
session_look 30 '^QComboBoxPrivateContainer window' "Alt+Down did not drop the symbol combo's list down"
session_keys Escape
session_look_gone 30 '^QComboBoxPrivateContainer window' "Escape did not close the symbol combo's list"
text_has g "Escape in the symbol combo's dropped-down list"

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
# The jump looks the symbol up in the parse of the text as it stands, once the edits' parse has reached the editor.
session_look 60 'probeParse: parsed' "the parse of the edited text did not end"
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

# parser_click BUTTON: a click on the status bar's parser panel's button (pause, reparse), where it is painted.
parser_click() {
    session_look 30 "probeParserButtons: $1 " "no $1 button on the parser panel"
    local at
    at=$(sed -nE "s/.*probeParserButtons: $1 (on|off) at=([0-9]+),([0-9]+).*/\\2 \\3/p" <<<"$session_seen" | head -n 1)
    # shellcheck disable=SC2086
    xdotool mousemove --window "$session_main" $at click 1
}

# hold_parse KEY: the key typed into the text starts a parse, which a click on Pause Parse holds before its result
# reaches the editor: Reparse lets it go. A parse that ends before the click is let be, and the key typed again. Held
# for sure once the panel shows the parser paused with the request still queued.
# held: the last description shows the parser paused (Reparse on) with the request queued (Clear All Symbols off), its
# result not handed over. held_or_ended: a new description shows that, or the parse's result handed over.
held() {
    grep -q 'probeParserButtons: reparse on' <<<"$session_seen" &&
        grep -q 'probeParserButtons: clear off' <<<"$session_seen" && grep -q 'probeParse: parsing' <<<"$session_seen"
}
held_or_ended() {
    session_seen=$(session_probe) || session_seen=""
    held || grep -q 'probeParse: parsed' <<<"$session_seen"
}
hold_parse() {
    local try
    for try in 1 2 3 4 5 6 7 8; do
        session_keys "$1"
        session_look 60 'probeParse: parsing' "the key typed did not start a parse"
        parser_click pause
        session_until 60 held_or_ended || session_probe_fail "the parse was neither held nor did it end"
        held && return 0
        echo "$check: try $try: the parse ended before the click" >&2
    done
    session_fail "no parse could be held"
}

# A scope chosen while a parse runs: a function put in before main moves it down a line; Go to Scope during the parse of
# that text takes the letters, and Return on main waits for the parse, then goes to main's new place, where the text
# takes the keys.
session_keys ctrl+Home Down Down End Return
session_type "int pre(void) { return 0; /*  */ }"
session_keys Left Left Left Left Left
hold_parse 1
session_keys alt+g
session_type "ai"
session_look 30 ' name=ScopeListPanel ' "typing after Go to Scope during a parse did not open the scope list"
session_shot goto-scope-during-parse
session_seen_has ' name=ScopeEdit .* text="ai"' "the letters typed after Go to Scope during a parse went elsewhere"
session_seen_has '^ *line int pre\(void\) \{ return 0; /\* 1+ \*/ \}$' "a key typed after Go to Scope reached the text"
[[ "$(session_rows ScopeList)" == *main ]] ||
    session_probe_fail "the scope list did not keep main: $(session_rows ScopeList)"
session_keys Return
session_look_gone 30 ' name=ScopeListPanel ' "Return did not close the scope list"
session_seen_has ' name=ScopeEdit .* text="main"' "the scope box does not show the scope chosen"
parser_click reparse
session_look 60 'probeParse: parsed' "Reparse did not let the parse go"
session_type "q"
session_look 30 '^ *line int qmain\(void\) \{$' "the scope chosen during the parse was not gone to once it ended"
session_seen_has '^ *line int pre\(void\) \{ return 0; /\* 1+ \*/ \}$' "a key typed after Go to Scope reached the text"
session_shot scope-chosen-during-parse
session_keys BackSpace

# A parse that ends while the scope box has the keys: the name Go to Scope selected stays selected, and the letters
# typed replace it and filter the parse's new list, which holds a function typed after main ("all" is no prefix of a
# name, which the box would complete).
session_keys ctrl+Home Down Down Down Down Down Down End Return
session_type "int hallo(void) { return 1; /*  */ }"
session_keys Left Left Left Left Left
hold_parse 2
session_keys alt+g
parser_click reparse
session_look 60 'probeParse: parsed' "Reparse did not let the parse go"
session_look 60 '^ *row\*? .*hallo' "the parse of hallo did not reach the symbol tree"
session_type "all"
session_look 30 ' name=ScopeListPanel ' "typing after a parse did not open the scope list"
session_shot goto-scope-after-parse
session_seen_has ' name=ScopeEdit .* text="all"' \
    "the letters typed after a parse did not replace the scope's name: $(session_block ScopeEdit | head -n 1)"
[ "$(session_rows ScopeList | sed 's/^[0-9]*//')" = hallo ] ||
    session_probe_fail "the scope list did not keep hallo alone: $(session_rows ScopeList)"
session_keys Escape
session_look 30 ' name=ScopeEdit .* text="hallo"' "Escape did not show the caret's scope after the parse"
session_seen_has '^ *line int hallo\(void\) \{ return 1; /\* 2+ \*/ \}$' \
    "a key typed after Go to Scope reached the text"

session_end
echo "$check: Go to Scope replaced the scope's name, also during and after a parse, and a scope chosen during a parse" \
    "was gone to once it ended; Escape left each control of the bar for the text; Return in the symbol combo went to" \
    "its symbol"
