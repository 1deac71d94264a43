#!/usr/bin/env bash
# The run command builds what it installs and starts, and nothing of the tests and benchmarks: scripts/run runs
# here on this build folder with a stand-in for cmake that notes its calls (and for the package check and the
# start), and Ninja lists the commands of the build it asked for. Every file of the build folder that the
# installation copies must be made by that build, so that the install after it finds them all.
# Arguments: the source folder, the build folder. Skipped (77) where the build folder is not Ninja's.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
[ -f "$build_dir/build.ninja" ] && command -v ninja >/dev/null || exit 77

work=$(mktemp -d "${TMPDIR:-/tmp}/quarvel-run-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin"
cp "$source_dir/scripts/run" "$source_dir/scripts/build" "$work/root/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/root/scripts/install-deps"
printf '#!/bin/sh\nexit 0\n' >"$work/root/scripts/start-headless"
cat >"$work/bin/cmake" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/cmake-calls"
EOF
chmod +x "$work/root/scripts/"* "$work/bin/cmake"

env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" QUARVEL_BUILD_DIR="$build_dir" \
    "$work/root/scripts/run" >"$work/run-output" 2>&1 || {
    echo "scripts/run failed:"
    cat "$work/run-output"
    exit 1
}

build_call=$(grep -E -- '^--build ' "$work/cmake-calls" || true)
if [ "$(wc -l <<<"$build_call")" -ne 1 ] || [ -z "$build_call" ]; then
    echo "scripts/run must build once; its cmake calls:"
    cat "$work/cmake-calls"
    exit 1
fi
targets=$(sed -n 's/.*--target \(.*\)$/\1/p' <<<"$build_call")
if [ -z "$targets" ]; then
    echo "scripts/run builds every target, the tests and benchmarks too: cmake $build_call"
    exit 1
fi
grep -qE -- '^--install ' "$work/cmake-calls" || {
    echo "scripts/run installs nothing"
    exit 1
}

# The commands of that build, each path relative to the build or the source folder.
# shellcheck disable=SC2086
ninja -C "$build_dir" -t commands $targets | sed -e "s|$build_dir/||g" -e "s|$source_dir/||g" >"$work/commands"
status=0
unwanted=$(grep -E '(^|[ =])(tests|bench)/|gtest|gmock' "$work/commands" || true)
if [ -n "$unwanted" ]; then
    echo "the run command's build makes parts of the tests or the benchmarks:"
    head -n 5 <<<"$unwanted" | cut -c 1-300
    status=1
fi
# The files of the build folder that the installation copies: a command of that build names each one it makes.
installed=$(find "$build_dir" -name cmake_install.cmake -exec grep -ho "FILES \"$build_dir/[^\"]*\"" {} + |
    sed -e 's/^FILES "//' -e 's/"$//' -e "s|^$build_dir/||" | sort -u)
[ -n "$installed" ] || {
    echo "no installed file of the build folder found"
    exit 1
}
tr ' =' '\n\n' <"$work/commands" | sort -u >"$work/words"
while read -r file; do
    if ! grep -qxF -- "$file" "$work/words"; then
        echo "the installation copies $file, which the run command's build does not make"
        status=1
    fi
done <<<"$installed"
exit $status
