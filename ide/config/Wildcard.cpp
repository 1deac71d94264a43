/*
 * Matches a text against a pattern by cutting the pattern at its '*' signs. Characters before the
 * first '*' are compared one by one, each middle segment is looked up with WildcardFind from the
 * current position, and the last segment is compared backward from the text's end. The leftmost
 * find is enough, because the next '*' can take up whatever follows, so no backtracking is needed.
 */
#include "Wildcard.h"

#include <cstring>
#include <string>

namespace {

std::string Folded(const char* s, bool caseSensitive) {
    std::string r(s);
    if (!caseSensitive)
        for (char& c : r)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool SameChar(char patternChar, char textChar) {
    return patternChar == '?' || patternChar == textChar;
}

} // namespace

int WildcardFind(const char* text, const char* segment, int start) {
    if (!text || !segment || start < 0)
        return -1;
    const int n = static_cast<int>(std::strlen(text));
    const int m = static_cast<int>(std::strlen(segment));
    if (start + m > n)
        return -1;
    if (m == 0)
        return start;
    // A plain scan: a failure table cannot be built for segments holding '?', which match every character.
    for (int i = start; i + m <= n; ++i) {
        int k = 0;
        while (k < m && SameChar(segment[k], text[i + k]))
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive) {
    if (!text || !pattern)
        return false;
    if (!*pattern)
        return !*text;
    const std::string t = Folded(text, caseSensitive);
    std::string p;
    // "a**b" becomes "a*b". No middle segment is empty then, which the len - 1 below relies on.
    for (char c : Folded(pattern, caseSensitive))
        if (c != '*' || p.empty() || p.back() != '*')
            p += c;
    size_t pi = 0, ti = 0;
    while (pi < p.size()) {
        const char c = p[pi];
        if (c != '*') {
            if (ti >= t.size() || !SameChar(c, t[ti]))
                return false;
            if (pi + 1 == p.size())
                return ti + 1 == t.size();
            ++pi;
            ++ti;
            continue;
        }
        if (pi + 1 == p.size())
            return true;
        const size_t segStart = pi + 1;
        size_t segEnd = p.find('*', segStart);
        const bool last = segEnd == std::string::npos;
        if (last)
            segEnd = p.size();
        const size_t len = segEnd - segStart;
        // ti never passes the text's size, so the subtraction cannot wrap. "ab*b" fails here on
        // "ab": 0 characters remain for 1.
        if (t.size() - ti < len)
            return false;
        if (last) {
            for (size_t k = 0; k < len; ++k)
                if (!SameChar(p[segEnd - 1 - k], t[t.size() - 1 - k]))
                    return false;
            return true;
        }
        // "a*bc*d" on "aXbcYd": ti is 1, "bc" is found at d = 1, and ti becomes 1 + 1 + 2 - 1 = 3,
        // the 'c'.
        const int d = WildcardFind(t.c_str() + ti, p.substr(segStart, len).c_str(), 0);
        if (d < 0)
            return false;
        // On to the segment's last character, which is compared once more before the next '*'.
        pi = segEnd - 1;
        ti += static_cast<size_t>(d) + len - 1;
    }
    return true;
}
