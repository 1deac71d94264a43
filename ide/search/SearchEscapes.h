#pragma once
// The search dialogs' escapes: the building blocks of a pattern ("\L", "\P", "\I" ...) expanded before it is
// compiled, and the replace text's "\n" and "\t", which become line breaks and tabs and show escaped again.
#include <string>

// Replaces every escape that is not preceded by a backslash; the scan goes on behind each insertion.
std::string ReplaceUnescaped(const std::string& text, const std::string& escape, const std::string& expansion);
// The pattern compiled from a search text: with crBeforeDollar (the Search dialog) "\r" goes before every "$" not
// preceded by a backslash; then the ten escapes in their fixed order.
std::string ExpandSearchPattern(const std::string& text, bool crBeforeDollar);
// The replace text as typed to the text used: "\n" becomes CR LF and "\t" a tab; a backslash before either is
// taken away and keeps the two characters.
std::string ReplaceTextFromTyped(const std::string& typed);
// The stored replace text as shown: CR LF as "\n", a tab as "\t", and a literal backslash-n or backslash-t with one
// more backslash, so that accepting the shown text again gives the same text.
std::string EscapeReplaceText(const std::string& text);
