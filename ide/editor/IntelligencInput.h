#pragma once
// The fixed word list of "inputs.dat" that word completion consults before it asks the parser: words are kept
// in 27 buckets (a to z, then '#') chosen by their first character once underscores are dropped, the most
// recently added word of a bucket first.
#include <array>
#include <list>
#include <string>

class IntelligencInput {
public:
    // Reads the word file line by line; a file that cannot be opened leaves every bucket empty.
    explicit IntelligencInput(const std::string& fileName);

    // Stores the word at the front of its bucket, dropping an equal earlier entry; a word without a bucket is
    // ignored.
    void AddWord(const std::string& word);
    // The first stored word of the typed text's bucket that begins with the typed text, both lower-cased;
    // empty when none does.
    std::string Lookup(const std::string& typed) const;
    bool IsLoaded() const { return loaded; }

private:
    std::array<std::list<std::string>, 27> buckets;
    bool loaded = false;
};
