// libFuzzer target over rxmatch, the search commands' regular-expression library, with hostile patterns: the first
// byte of an input chooses case sensitivity and where the search starts, the bytes up to the first NUL are the
// pattern, the rest is the text. Every match is walked forwards and backwards as the editors walk them. A crash, a
// hang (past the run's -timeout) or a match outside the rules of the interface is the finding. Built by
// scripts/fuzz (group rxmatch).
#include "FuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" {
void ResetPattern();
const char* GetLastPatError();
int SetPattern(const char* pattern, int caseSensitive);
int DoMatch(const char* text, int start, int length);
int GetNextRef(int position, int* start, int* length);
int GetPreviousRef(int position, int* start, int* length);
const char* GetMatchError(int* position);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool caseSensitive = data[0] & 1;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const size_t patternLength = strnlen(rest, size - 1);
    const std::string pattern(rest, patternLength);
    const std::string text =
        patternLength < size - 1 ? std::string(rest + patternLength + 1, size - 2 - patternLength) : std::string();
    const int from = text.empty() ? 0 : (data[0] >> 1) % static_cast<int>(text.size() + 1);

    if (!SetPattern(pattern.c_str(), caseSensitive)) {
        FuzzCheck(*GetLastPatError() != '\0');
        return 0;
    }
    const int size32 = static_cast<int>(text.size());
    const int first = DoMatch(text.data(), from, size32);
    // Forwards: each match inside the text, after the previous one, an empty one never twice at a place.
    int position = 0, count = 0, lastStart = -1, lastEnd = 0, start = 0, length = 0;
    while (GetNextRef(position, &start, &length)) {
        FuzzCheck(start >= from && length >= 0 && start + length <= size32);
        FuzzCheck(start >= lastEnd && start > lastStart);
        ++count;
        lastStart = start;
        lastEnd = start + length;
        position = start + std::max(length, 1);
    }
    FuzzCheck(first == (count > 0 ? 1 : 0));
    int stoppedAt = -1;
    if (GetMatchError(&stoppedAt))
        FuzzCheck(stoppedAt >= from && stoppedAt <= size32);
    // Backwards from the end: the same matches in reverse, as far as they were found.
    int seen = 0;
    for (position = size32 + 1; seen < count && GetPreviousRef(position, &start, &length); position = start) {
        FuzzCheck(start < position && start + length <= size32);
        ++seen;
    }
    ResetPattern();
    return 0;
}
