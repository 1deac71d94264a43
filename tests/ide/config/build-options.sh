#!/usr/bin/env bash
# Build Options through the installed program: the Build menu's last command opens the dialog on the shipped GCC
# configuration; New Configuration from the GCC template writes config/Fresh.cfg and shows it; Auto-detect, whose
# Compiler Location dialog is confirmed, fills the Directories page with existing include folders of the system's
# compiler. Read back through the program's description of its windows (ide/main/TestProbe.h).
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
session_look 30 ' name=combox_BuildConfig .*text="GCC' "Build Options did not show the GCC configuration"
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
installed=$(find "$work/install" -name Fresh.cfg -path '*/config/*' | head -n 1)
[ -z "$installed" ] && installed=$(find "$work/run" -name Fresh.cfg -path '*/config/*' | head -n 1)
[ -n "$installed" ] || session_fail "New Configuration wrote no config/Fresh.cfg"
grep -q '<Builder name="Fresh" type="GNU GCC"' "$installed" || session_fail "Fresh.cfg is not the renamed template"
session_look 30 ' name=combox_BuildConfig .*text="Fresh' "Build Options did not show the new configuration"
# Auto-detect ends when its progress row has given way to the folders it found.
session_look 60 ' name=listbox_Directories ' "the Directories page did not show"
for _ in $(seq 1 300); do
    folders=$(session_rows listbox_Directories)
    [ -n "$folders" ] && ! grep -q 'Searching directories' <<<"$folders" && break
    session_look 30 ' name=listbox_Directories '
done
grep -qE '/include$' <<<"$folders" || session_probe_fail "Auto-detect found no include folder: $folders"
while read -r folder; do
    [ -d "$folder" ] || session_probe_fail "Auto-detect listed a folder that is not there: $folder"
done <<<"$folders"
session_focus "$dialog"
session_keys Escape
session_window_gone '^Build Options$' || session_fail "Build Options did not close"
session_end
echo "$check: Build Options showed GCC; New Configuration wrote $installed and Auto-detect listed $(wc -l <<<"$folders") include folders"
