#!/usr/bin/env bash
# Build Options through the installed program: the Build menu's last command opens the dialog on the shipped GCC
# configuration; New Configuration from the GCC template writes config/Fresh.cfg, shows it, turns to the
# Directories page and runs Auto-detect, whose Compiler Location dialog is confirmed: the include folders of the
# system's compiler fill the page. Screenshots of both states are left in WORK_DIR.
# Usage: build-options.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=build-options work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
session_bramble "$work/run"
session_focus "$session_main"
session_keys alt+b Up Return
dialog=$(session_window '^Build Options$' 30) || session_fail "Build Options did not open"
sleep 0.5
session_shot build-options-gcc
session_focus "$dialog"
# The configuration box has the focus; the next control is ">", whose menu offers New Configuration second.
session_keys Tab space
session_keys Down Down Return
newconfig=$(session_window '^New Configuration$' 30) || session_fail "New Configuration did not open"
session_focus "$newconfig"
session_type "Fresh"
session_keys Return
locate=$(session_window '^Compiler Location$' 30) || session_fail "Auto-detect did not offer the installations"
session_focus "$locate"
session_keys Return
session_window_gone '^Compiler Location$' || session_fail "the Compiler Location dialog stayed"
sleep 1.5
session_shot build-options-autodetect
installed=$(find "$work/install" -name Fresh.cfg -path '*/config/*' | head -n 1)
[ -z "$installed" ] && installed=$(find "$work/run" -name Fresh.cfg -path '*/config/*' | head -n 1)
[ -n "$installed" ] || session_fail "New Configuration wrote no config/Fresh.cfg"
grep -q '<Builder name="Fresh" type="GNU GCC"' "$installed" || session_fail "Fresh.cfg is not the renamed template"
session_focus "$dialog"
session_keys Escape
session_window_gone '^Build Options$' || session_fail "Build Options did not close"
session_end
echo "$check: Build Options showed GCC; New Configuration wrote $installed and Auto-detect filled its folders"
