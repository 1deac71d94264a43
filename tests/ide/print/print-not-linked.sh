#!/usr/bin/env bash
# The program loads Qt Print Support with its print library on first use: it must not link it.
set -u
needed=$(readelf -d "$1" | grep NEEDED)
grep -q libQt6Widgets <<<"$needed" || { echo "FAIL: no Qt libraries among what $1 needs"; exit 1; }
if grep -q libQt6PrintSupport <<<"$needed"; then
    echo "FAIL: $1 links Qt Print Support"
    exit 1
fi
exit 0
