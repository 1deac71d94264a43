#!/usr/bin/env bash
# Installs the build into a private prefix and starts Bramble from there on a virtual display.
# Usage: start-installed.sh BUILD_DIR SCRIPTS_DIR WORK_DIR
set -euo pipefail
build=$1 scripts=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/install" >/dev/null
# As the run command does: the sample project group of the installation. A home of its own keeps the picture cache
# and whatever else a user's start writes out of the runner's.
mkdir -p "$work/home"
shot=$(HOME="$work/home" "$scripts/start-headless" "$work/install/bin/Bramble" "$work/run" "$work/main-window.png" \
    "$work/install/share/quarvel/samples/samples.qvpg")
# A blank screen has one colour; a drawn main window (menus, tool bars, status bar) has many.
colours=$(identify -format %k "$shot")
[ "$colours" -gt 20 ] || { echo "screenshot $shot has only $colours colours" >&2; exit 1; }
echo "main window shown: $shot ($colours colours)"
