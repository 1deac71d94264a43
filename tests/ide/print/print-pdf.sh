#!/usr/bin/env bash
# Prints through "qvcheck print" and reads the PDF files back with pdfinfo and pdftotext: page count, title,
# header and footer with their macros expanded, and how wrapping and line numbers change the layout.
set -u
qvcheck=$1 fixtures=$2
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
expect_pages() { # FILE.pdf N
    local pages
    pages=$(pdfinfo "$1" | sed -n 's/^Pages: *//p')
    [ "$pages" = "$2" ] || fail "$1 has $pages pages, expected $2"
}

sample=$fixtures/print/sample.c
out=$("$qvcheck" print "$sample" "$tmp/a.pdf" 2>/dev/null) || fail "print of the sample failed"
[ "$out" = "pages=1" ] || fail "answer '$out'"
expect_pages "$tmp/a.pdf" 1
[ "$(pdfinfo "$tmp/a.pdf" | sed -n 's/^Title: *//p')" = "$sample" ] || fail "the title is not the file"
# A proportional font may set "fi" and "fl" as ligatures, which come back as one character each.
text=$(pdftotext -layout "$tmp/a.pdf" - | sed 's/\xef\xac\x81/fi/g; s/\xef\xac\x82/fl/g')
for want in "$sample" "Page: 1 of 1" "Printed by Quarvel" "1/1" "café" "return 0;"; do
    grep -qF -- "$want" <<<"$text" || fail "the page lacks '$want'"
done
grep -qF '$' <<<"$(head -1 <<<"$text")" && fail "a macro stayed in the header"

# Several pages, the macros per page, header lines from the keys, a fixed date and time.
for i in $(seq 1 150); do echo "int line$i = $i;"; done > "$tmp/long.c"
out=$("$qvcheck" print "$tmp/long.c" "$tmp/b.pdf" "Header=\$PAGENUM\$ of \$PAGECOUNT\$ \$RIGHT\$\$DATE\$" \
      "Header=second \$CENTER\$\$TITLE\$" "Footer=\$RIGHT\$foot \$PAGENUM\$" Now=2026-01-02T03:04 2>/dev/null)
pages=${out#pages=}
[ "$pages" -ge 2 ] 2>/dev/null || fail "150 lines gave '$out'"
expect_pages "$tmp/b.pdf" "$pages"
pdftotext -f 2 -l 2 -layout "$tmp/b.pdf" "$tmp/b2.txt"
grep -qF "2 of $pages" "$tmp/b2.txt" || fail "page 2's header"
grep -qF "2026" "$tmp/b2.txt" || fail "the date of Now"
grep -qF "second" "$tmp/b2.txt" || fail "the second header line"
grep -qF "foot 2" "$tmp/b2.txt" || fail "page 2's footer"
grep -qF "int line" "$tmp/b2.txt" || fail "page 2's text"

# Wrapping puts a long line on several rows; line numbers stand in the text area. How many rows a page holds
# depends on the fonts installed, so the long lines are measured against as many short ones.
line=$(printf 'x%.0s' $(seq 1 400))
for i in $(seq 1 60); do echo "$line"; done > "$tmp/wide.c"
for i in $(seq 1 60); do echo "x"; done > "$tmp/narrow.c"
rows=$("$qvcheck" print "$tmp/narrow.c" "$tmp/r.pdf" PrintWrap=1 2>/dev/null)
wrapped=$("$qvcheck" print "$tmp/wide.c" "$tmp/w1.pdf" PrintWrap=1 2>/dev/null)
clipped=$("$qvcheck" print "$tmp/wide.c" "$tmp/w0.pdf" PrintWrap=0 2>/dev/null)
[ -n "${rows#pages=}" ] && [ "$clipped" = "$rows" ] || fail "without wrap: $clipped, short lines: $rows"
[ "${wrapped#pages=}" -gt "${rows#pages=}" ] 2>/dev/null || fail "with wrap: $wrapped, short lines: $rows"
"$qvcheck" print "$sample" "$tmp/n.pdf" PrintLineNumbers=1 >/dev/null 2>&1 || fail "line numbers"
pdftotext -layout "$tmp/n.pdf" - | grep -qE '^ *2 +#include <stdio.h>' || fail "no line number before line 2"
pdftotext -layout "$tmp/a.pdf" - | grep -qE '^ *2 +#include' && fail "a line number without the option"

# A header file with a font per line and a character beyond Latin-1.
printf '{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Big \\u8364? $RIGHT$$PAGENUM$\\par\\fs16 small\\par}' > "$tmp/h.rtf"
"$qvcheck" print "$sample" "$tmp/h.pdf" "HeaderFile=$tmp/h.rtf" >/dev/null 2>&1 || fail "header file"
pdftotext -layout "$tmp/h.pdf" - | grep -qF "Big €" || fail "the header file's first line"

# Bad input: a message on standard error and exit 1.
check_bad() { # WHAT ARGS...
    local what=$1
    shift
    "$qvcheck" print "$@" >"$tmp/out" 2>"$tmp/err"
    [ $? = 1 ] || fail "$what: exit code"
    [ -s "$tmp/err" ] || fail "$what: no message"
    [ -s "$tmp/out" ] && fail "$what: an answer on standard output"
}
echo '{\rtf1 broken' > "$tmp/bad.rtf"
check_bad "missing file" "$tmp/none.c" "$tmp/x.pdf"
check_bad "damaged header file" "$sample" "$tmp/x.pdf" "HeaderFile=$tmp/bad.rtf"
check_bad "missing footer file" "$sample" "$tmp/x.pdf" "FooterFile=$tmp/none.rtf"
check_bad "unknown key" "$sample" "$tmp/x.pdf" "PrintFoo=1"
check_bad "bad value" "$sample" "$tmp/x.pdf" "PrintWrap=2"
check_bad "bad time" "$sample" "$tmp/x.pdf" "Now=yesterday"
check_bad "unwritable output" "$sample" "$tmp/no-such-dir/x.pdf"
exit $status
