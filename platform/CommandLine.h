#pragma once
// Command lines from configurations and tools are split into argv with the Windows C run time's rules and
// started directly; no shell ever sees them.
#include <string>
#include <string_view>
#include <vector>

// Splits a command line into arguments:
// - blanks and tabs outside double quotes separate arguments (runs of them count as one);
// - a double quote switches grouping on or off and is not kept; `a""b` gives "ab", `""` an empty argument;
// - inside a quoted run, two double quotes in a row give one literal quote and the run goes on
//   (`"a""b"` gives a"b, the run time's rule since 2008);
// - backslashes are literal unless a double quote follows them: 2n backslashes and a quote give n backslashes
//   and the quote groups as above; 2n+1 backslashes and a quote give n backslashes and a literal quote;
// - a quoted run left open at the end of the text ends there.
// The first argument (the program) follows the same rules as the others; the run time's special case, where
// backslashes in the program name are always literal, differs only for a name holding `\"`, which names no
// program anyway.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// One argument written so that SplitCommandLine gives it back unchanged: as it is when it is not empty and
// holds no blank, tab or double quote, else in double quotes with the backslashes before a quote doubled.
std::string QuoteArgument(std::string_view argument);

// The arguments quoted and joined by single blanks: SplitCommandLine(JoinCommandLine(v)) == v for every v.
std::string JoinCommandLine(const std::vector<std::string>& arguments);
