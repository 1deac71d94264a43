#pragma once
// How the shell reads the places of a /bin/sh script where macros stand, so that the action batches can put
// every macro value in as data: the values go into single-quoted variable assignments at the head of the
// script, and each macro becomes a reference to its variable in the form its place needs. A reference is
// never parsed again by the shell, so even a place read wrongly here gives at worst a wrong text, never a
// command.
#include <string>
#include <string_view>
#include <vector>

enum class TShellContext {
    Unquoted,            // part of a command's words (also inside backquotes)
    DoubleQuoted,        // inside "..."
    SingleQuoted,        // inside '...'
    Comment,             // after a '#' that begins a word, up to the line end
    HereDocument,        // the body of a here-document with a plain delimiter: expansions happen there
    LiteralHereDocument, // the body of one with a quoted delimiter: taken as it stands
};

struct TShellPlace {
    TShellContext Context = TShellContext::Unquoted;
    bool Escaped = false; // the character before it is a backslash that escapes the macro's '$'
};

// The place of each macro of script, in order: each "$(" that has a ")" after it, up to that ")", as
// TBuildMacros::Expand finds them.
std::vector<TShellPlace> ShellPlacesOfMacros(std::string_view script);

// text in single quotes, each "'" in it written as '\''.
std::string SingleQuoteForShell(std::string_view text);

// The reference to the shell variable name that gives its value as one piece of data at place (the escaping
// backslash before it, if any, is the caller's to drop).
std::string ShellVariableReference(const std::string& name, const TShellPlace& place);

// A character that may stand in front of a list macro as the prefix repeated before each item: one that means
// nothing special to the shell.
bool IsPlainShellCharacter(char c);
