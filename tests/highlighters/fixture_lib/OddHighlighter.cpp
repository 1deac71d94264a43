// Highlighter libraries that misbehave, for the loading tests. Built three ways:
//   ODD_NO_EXPORT   no CreateHighlighter at all
//   ODD_NULL_TABLE  CreateHighlighter returns null
//   ODD_NULL_SLOT   the table lacks its Next function
//   (neither)       zero token kinds, and kinds far outside 0..n: each byte is one token of kind byte - 'a'
// OddLastLine tells the tests what the last SetLine received, OddTokenCopies how many token texts were copied out.
#include "HighlighterDllTable.h"

#include <cstring>
#include <string>

namespace {
std::string line;
int pos = 0;
bool nullLine = false;
int tokenCopies = 0;

int GetTokenKindCount() {
    return 0;
}
void SetLine(const char* text, int) {
    nullLine = text == nullptr;
    line = text ? text : "";
    pos = 0;
}
int GetEol() {
    return pos >= static_cast<int>(line.size()) ? 0x100 | 1 : 0x100; // only the low byte counts
}
int GetToken(char* buffer) {
    if (buffer) {
        ++tokenCopies;
        buffer[0] = line[static_cast<size_t>(pos)];
        buffer[1] = '\0';
    }
    return 1;
}
int GetTokenKind() {
    return line[static_cast<size_t>(pos)] - 'a';
}
int GetTokenPos() {
    return pos;
}
void Next() {
    ++pos;
}
void* GetRange() {
    return nullptr;
}
void SetRange(void*) {}
void ResetRange() {}

const THighlighterDllTable Table = {
    "Odd",   0x0203, "Tests",  "Misbehaves", nullptr,     nullptr, nullptr,  nullptr,  GetTokenKindCount,
    SetLine, GetEol, GetToken, GetTokenKind, GetTokenPos, Next,    GetRange, SetRange, ResetRange};
} // namespace

extern "C" __attribute__((visibility("default"))) int OddTokenCopies() {
    return tokenCopies;
}

extern "C" __attribute__((visibility("default"))) const char* OddLastLine() {
    return nullLine ? "(null)" : line.c_str();
}

#ifndef ODD_NO_EXPORT
extern "C" __attribute__((visibility("default"))) const THighlighterDllTable* CreateHighlighter(void*, void*, void*) {
#if defined(ODD_NULL_TABLE)
    return nullptr;
#elif defined(ODD_NULL_SLOT)
    static THighlighterDllTable holed = Table;
    holed.Next = nullptr;
    return &holed;
#else
    return &Table;
#endif
}
#endif
