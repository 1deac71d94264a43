/*
 * Loads a word list into buckets by first letter and completes a typed prefix from it. AddWord and
 * Lookup both choose the bucket through BucketOf, so a lookup searches one list only. Because each
 * word goes to the front, later lines of the file win over earlier ones.
 */
#include "IntelligencInput.h"

#include <cctype>
#include <fstream>

namespace {

// The bucket of a word: its first character that is not '_', a to z without regard to case, or '#'.
int BucketOf(const std::string& word) {
    // "__Init" gives 8 for 'i' and "#define" gives 26; "_9x" and "___" give -1.
    for (char c : word) {
        if (c == '_')
            continue;
        int lower = std::tolower(static_cast<unsigned char>(c));
        if (lower >= 'a' && lower <= 'z')
            return lower - 'a';
        return c == '#' ? 26 : -1;
    }
    return -1;
}

std::string LowerCase(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

IntelligencInput::IntelligencInput(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (file) {
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            AddWord(line);
        }
    }
    loaded = true;
}

void IntelligencInput::AddWord(const std::string& word) {
    if (word.empty())
        return;
    int bucket = BucketOf(word);
    if (bucket < 0)
        return;
    std::list<std::string>& words = buckets[bucket];
    // Equality respects case, so "Int" and "int" can both stay in the bucket.
    words.remove(word);
    words.push_front(word);
}

std::string IntelligencInput::Lookup(const std::string& typed) const {
    if (typed.empty() || !loaded)
        return {};
    const std::string lowered = LowerCase(typed);
    int bucket = BucketOf(lowered);
    if (bucket < 0)
        return {};
    // Underscores count in this comparison though not in the bucket: "_in" searches the 'i' bucket
    // but does not match "int". The word is returned in its stored case.
    for (const std::string& word : buckets[bucket])
        if (LowerCase(word).compare(0, lowered.size(), lowered) == 0)
            return word;
    return {};
}
