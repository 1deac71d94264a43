/*
 * Cuts the text in one pass, each break closing the line begun at start, so "a\n\nb" gives "a", ""
 * and "b".
 */
#include "MessageLine.h"

std::vector<std::string> SplitMessageText(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        out.push_back(text.substr(start, i - start));
        // Skips the LF of a pair, which would otherwise add an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        out.push_back(text.substr(start));
    return out;
}
