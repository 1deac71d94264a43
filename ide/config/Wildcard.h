#pragma once
// The wildcard matching of compiler auto-detection: '*' any run of characters, '?' exactly one.

// Whether pattern matches the whole text. Without caseSensitive only the letters A to Z are folded. A null text
// or pattern never matches; an empty pattern matches only the empty text.
bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive);

// The index of the first occurrence of segment in text at or after start ('?' in segment matches any
// character), or -1; an empty segment gives start when it lies within the text.
int WildcardFind(const char* text, const char* segment, int start);
