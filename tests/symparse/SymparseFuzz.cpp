// libFuzzer target: random and mutated C/C++ text through the tokenizer, the scanner, the index and the
// queries that walk what the scanner built (trees, scopes, members, parameters, tokens, jumps).
#include "SymbolIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TSymbolIndex& index = TSymbolIndex::Instance();
    std::string text(reinterpret_cast<const char*>(data), size);
    int h = index.ParseText("/fuzz/input.cpp", text);
    if (h <= 0)
        return 0;
    std::string out;
    index.SerializedEntries(h, static_cast<int>(size % 3), out);
    index.ScopeEntries(h, out);
    index.ProjectEntriesOfFile(h, out);
    // Ask about the words of the input at their own places and at a few odd ones.
    std::vector<std::string> records;
    int line = 1;
    size_t start = 0;
    for (size_t i = 0; i <= text.size() && records.size() < 64; ++i) {
        bool end = i == text.size() || text[i] == '\n';
        if (!end)
            continue;
        std::string_view l(text.data() + start, i - start);
        size_t w = l.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_");
        if (w != std::string_view::npos) {
            size_t e = w;
            while (e < l.size() && (isalnum(static_cast<unsigned char>(l[e])) || l[e] == '_'))
                ++e;
            std::string word(l.substr(w, e - w));
            int column = static_cast<int>(w) + 1;
            index.Members(h, word + ";", line, column, records);
            index.Parameters(h, "", word, line, column, records);
            index.Parameters(h, std::string(l.substr(0, w)) + ";", word, line, column, records);
            index.RecentTokens(h, word.substr(0, 2), line, column, 8, records);
            std::string declaration;
            int entry = 0, kind = 0;
            index.RecentEntryText(h, word, line, column, declaration, entry, kind);
            index.Find(static_cast<int>(line % 3), 0, entry, word, records);
            index.FindSymbolClass(h, line, column, static_cast<int>(e - w));
        }
        ++line;
        start = i + 1;
        records.clear();
    }
    index.Members(h, text.substr(0, 64), 1, 1, records);
    return 0;
}
