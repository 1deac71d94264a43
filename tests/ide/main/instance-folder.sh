#!/usr/bin/env bash
# Without XDG_RUNTIME_DIR the fallback folder <temp>/quarvel-<uid> is used only when it is the user's own private
# folder. Here another user has made it (open to everyone): the program listens in a private folder made for
# its id instead, a second start hands its file over there, and the folder goes when the program ends; a killed
# run's folder and socket go at the next start.
# Usage: instance-folder.sh BUILD_DIR WORK_DIR
set -euo pipefail
check=instance-folder work=$2
. "$(dirname "$0")/desktop-session.sh"
session_install "$1"
session_display
mkdir -p "$work/src"
session_short_folder tmp
printf 'int main(void) { return 0; }\n' >"$work/src/handed.c"
uid=$(id -u)
fallback=$tmp/quarvel-$uid
mkdir -m 777 "$fallback"
chmod 777 "$fallback"
# Made by another user where a root run can stage that; a non-root run sees a folder open to everyone.
[ "$uid" -ne 0 ] || chown 65534:65534 "$fallback"
session_unset=(XDG_RUNTIME_DIR)
session_env=(TMPDIR="$tmp")
run=$work/run

session_bramble "$run"
private_sockets() { find "$tmp" -mindepth 2 -maxdepth 2 -type s -name 'Bramble-*'; }
listening() { [ -n "$(private_sockets)" ]; }
session_until 30 listening || true
endpoint=$(private_sockets | head -n1)
[ -n "$endpoint" ] || session_fail "no hand-off socket in $tmp"
[ "$(dirname "$endpoint")" != "$fallback" ] || session_fail "the socket was made in a folder another user controls"
folder=$(dirname "$endpoint")
[ "$(stat -c '%u %a' "$folder")" = "$uid 700" ] || session_fail "the socket's folder $folder is not private"
[ "$folder" = "$fallback-${endpoint##*Bramble-}" ] || session_fail "the socket's folder is not named after its id"

# A second start hands its file to the running window, which opens it (its snapshot appears), and ends.
env -u XDG_RUNTIME_DIR QUARVEL_REGISTRY="$run/registry.reg" XDG_DATA_HOME="$run/data" XDG_STATE_HOME="$run/state" \
    HOME="$run" LSAN_OPTIONS="suppressions=$session_here/system-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    "${session_env[@]}" "$work/install/bin/Bramble" "$work/src/handed.c" >"$run/second.log" 2>&1 ||
    session_fail "the second start failed (log: $run/second.log)"
session_until 30 test -e "$work/src/handed.c~" || session_fail "the running window did not open the handed-over file"
[ "$(xdotool search --onlyvisible --name '^Quarvel 4\.0' | wc -l)" -eq 1 ] ||
    session_fail "the second start opened a window of its own"
session_end
[ ! -e "$folder" ] || session_fail "the private folder $folder was left behind"

session_bramble "$run"
session_until 30 listening || session_fail "the run to be killed made no hand-off socket"
killed=$(dirname "$(private_sockets | head -n1)")
kill -9 "$session_bramble_pid"
wait "$session_bramble_pid" 2>/dev/null || true
session_bramble_pid=""
[ -d "$killed" ] || session_fail "the killed run left no folder behind to check"
session_bramble "$run"
session_until 30 test ! -e "$killed" || session_fail "the killed run's folder $killed was not removed at the next start"
session_end
echo "$check: listened in $folder, not in the other user's $fallback; the hand-over arrived; a killed run's folder went"
