#!/usr/bin/env bash
# New... through the installed program: the New Project dialog lists the shipped templates, the sample's wizard
# walks its pages and Finish writes the project, which then opens in the IDE with the keys in the File Tree on it
# (read back through the program's description of its windows, ide/main/TestProbe.h). Screenshots of the dialog, the
# wizard's first page and the open project are left in WORK_DIR.
# Usage: new-project.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=new-project work=$2
. "$(dirname "$0")/../main/desktop-session.sh"
session_install "$1"
session_display
session_bramble "$work/run"

# Project > New... (the menu's first item).
session_focus "$session_main"
session_keys alt+p Down Return
dialog=$(session_window '^New Project$' 30) || session_fail "the New Project dialog did not open"
session_focus "$dialog"
# The template list has the focus: type-ahead picks the sample; then the location and the name.
session_type "Sample"
session_keys alt+l ctrl+a
session_type "$work/projects"
session_keys alt+n
session_type "demo"
session_shot new-project-dialog
session_keys Return
wizard=$(session_window '^Sample Wizard - Step 1 of 3$' 30) || session_fail "the sample's wizard did not open"
session_shot wizard-first-page
session_focus "$wizard"
session_keys Return
session_window '^Sample Wizard - Step 2 of 3$' 30 >/dev/null || session_fail "Next did not show the second page"
session_shot wizard-second-page
session_keys Return
session_window '^Sample Wizard - Step 3 of 3$' 30 >/dev/null || session_fail "Next did not show the last step"
session_shot wizard-configurations
session_keys alt+f
session_window_gone '^Sample Wizard' || session_fail "Finish did not close the wizard"
session_window '^Quarvel 4\.0 : demo' 30 >/dev/null || session_fail "the new project did not open"
# The keys are in the File Tree on the new project: Down goes to its first folder, Down again to its source file, and
# Return opens that, whose text takes the letter typed next.
session_look 30 '^ *row\* +demo' "the new project is not the File Tree's current row"
session_shot project-open
session_keys Down
session_look 30 '^ *row\* +Source Files' "after Finish Down did not move in the File Tree from the new project"
session_keys Down Return
session_look 30 '^ *tab\* demo\.c' "Return on the source file's row did not open it"
session_type "Q"
session_look 30 '^ *line Q' "the letter typed after the source file opened did not reach its text"
for file in demo.qvp demo.c demo.h notes.txt; do
    [ -f "$work/projects/demo/$file" ] || session_fail "Finish did not write $file"
done
grep -q "<DefConfig>GCC</DefConfig>" "$work/projects/demo/demo.qvp" || session_fail "no default configuration"
# The first start completed the shipped configuration with this machine's compiler folders, which the project
# copied: the parser finds the standard headers.
if [ -d /usr/include ]; then
    grep -q "<Path>/usr/include</Path>" "$work/projects/demo/demo.qvp" ||
        session_fail "the new project's configuration names no include folder"
fi
session_end
echo "$check: the dialog, the wizard's three steps and Finish made projects/demo, which opened"
