/*
 * Finds, adds and removes whole option tokens in a raw text, so "-g" is not found inside "-g3".
 * Removal leaves the surrounding blanks, which ReduceBlankRuns then merges.
 */
#include "OptionTicks.h"

namespace {

bool IsOptionBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next whole-token occurrence of value at or after from, or npos.
size_t FindToken(const std::string& text, const std::string& value, size_t from) {
    // A partial match moves the search on by one character: for "-g" in "-g3 -g", position 0 fails
    // and 4 is returned.
    for (size_t at = text.find(value, from); at != std::string::npos; at = text.find(value, at + 1)) {
        const size_t end = at + value.size();
        if ((at == 0 || IsOptionBlank(text[at - 1])) && (end == text.size() || IsOptionBlank(text[end])))
            return at;
    }
    return std::string::npos;
}

} // namespace

bool IsOptionTicked(const std::string& rawOptions, const std::string& value) {
    return !value.empty() && FindToken(rawOptions, value, 0) != std::string::npos;
}

std::string ReduceBlankRuns(const std::string& text) {
    std::string r;
    // A blank is skipped when another follows, so a space before a line feed leaves just the line
    // feed.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(IsOptionBlank(text[i]) && i + 1 < text.size() && IsOptionBlank(text[i + 1])))
            r += text[i];
    return r;
}

std::string TickOption(const std::string& rawOptions, const std::string& value) {
    return ReduceBlankRuns(value + " " + rawOptions);
}

std::string UntickOption(const std::string& rawOptions, const std::string& value) {
    std::string text = rawOptions;
    // An empty value would erase nothing and could be found at the same place forever.
    if (!value.empty())
        for (size_t at = FindToken(text, value, 0); at != std::string::npos; at = FindToken(text, value, at))
            text.erase(at, value.size());
    return ReduceBlankRuns(text);
}
