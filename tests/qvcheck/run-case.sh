#!/usr/bin/env bash
# Runs one qvcheck case file and compares its output and exit code.
# A case file: "args:" line, optional "setup:" and "input:" lines (words split by the shell; @FIXTURES@ and @TMP@
# are replaced, there and in the expected output), optional "exit:" line (default 0), optional "compare:" lines
# (see below), optional "stderr:" lines (see below), a line "---", then the exact expected standard output.
set -u
qvcheck=$1 case=$2 fixtures=$3
tmp=$(mktemp -d) && trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
args=$(sed -n 's/^args: //p' "$case" | head -n 1)
want_exit=$(sed -n 's/^exit: //p' "$case" | head -n 1)
want_exit=${want_exit:-0}
setup=$(sed -n 's/^setup: //p' "$case" | head -n 1)
# What the command reads on its standard input (printf escapes); none: /dev/null.
input=$(sed -n 's/^input: //p' "$case" | head -n 1)
args=${args//@FIXTURES@/$fixtures}
args=${args//@TMP@/$tmp}
setup=${setup//@FIXTURES@/$fixtures}
setup=${setup//@TMP@/$tmp}
[ -n "$setup" ] && { bash -c "$setup" || { echo "setup failed: $setup"; exit 1; }; }
# The expected output may name the same placeholders, for paths that depend on where the case runs.
sed -n '/^---$/,$p' "$case" | tail -n +2 | sed -e "s|@FIXTURES@|$fixtures|g" -e "s|@TMP@|$tmp|g" > "$tmp/expected"
eval "set -- $args"
printf '%b' "$input" | "$qvcheck" "$@" > "$tmp/actual" 2> "$tmp/stderr"
got_exit=$?
status=0
if [ "$got_exit" != "$want_exit" ]; then
    echo "exit code $got_exit, expected $want_exit"; cat "$tmp/stderr"; status=1
fi
if ! diff -u "$tmp/expected" "$tmp/actual"; then status=1; fi
# "stderr: LINE" lines: the exact expected standard error, a line each, so that a case that expects a failure
# passes only for its own; without them standard error is not compared.
if sed -n '1,/^---$/p' "$case" | grep -q '^stderr: '; then
    sed -n '1,/^---$/s/^stderr: //p' "$case" | sed -e "s|@FIXTURES@|$fixtures|g" -e "s|@TMP@|$tmp|g" > "$tmp/expected-stderr"
    diff -u --label "expected standard error" --label "standard error" "$tmp/expected-stderr" "$tmp/stderr" || status=1
fi
# "compare: WRITTEN GOLDEN" lines: a file the command wrote must equal a golden file byte for byte (@TMP@ in
# the golden file stands for the case's temporary folder).
while read -r written golden; do
    written=${written//@TMP@/$tmp} golden=${golden//@FIXTURES@/$fixtures}
    sed "s|@TMP@|$tmp|g" "$golden" > "$tmp/golden"
    cmp "$tmp/golden" "$written" || { diff -u "$tmp/golden" "$written" | head -40; status=1; }
done < <(sed -n 's/^compare: //p' "$case")
exit $status
