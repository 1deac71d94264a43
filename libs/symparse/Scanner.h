#pragma once
// The declaration scanner: walks a unit's tokens with a stack of scopes (file, namespace, class, extern block,
// function body, block) and records every declaration as an entry with its kind, name, host, type and
// argument texts, exact ranges and access, plus the locals and parameters of each function with the block they
// live in. It is tolerant: unbalanced or half-typed code closes scopes early instead of swallowing the file.
#include "FileUnit.h"
#include "IdLists.h"

#include <string>
#include <string_view>
#include <vector>

// Names met while a file is parsed (macros, namespaces): their bytes in one buffer, found by hash. A header of
// thousands of macros costs no allocation per name.
class TNameSet {
public:
    // False when the name was in the set already.
    bool Insert(std::string_view name);
    bool Contains(std::string_view name) const;

private:
    struct TSlot {
        uint32_t hash = 0;
        uint32_t at = 0; // offset in bytes plus one; 0: a free slot
        uint32_t size = 0;
    };
    size_t Find(std::string_view name, uint32_t hash) const;

    std::string bytes;
    std::vector<TSlot> slots; // a power of two long, at most half used
    size_t used = 0;
};

// Makes the entries and #include references of a unit's directives as the tokenizer meets them, ahead of the
// declarations, and keeps the object-like macros that stand for nothing a declaration needs ("#define API").
class TDirectiveEntries : public TDirectiveSink {
public:
    explicit TDirectiveEntries(TFileUnit& unit);
    void Take(const TDirective& d) override;
    const TNameSet& SkippedMacros() const { return skipMacros; }

private:
    void Put(const TDirective& d, int kind, const TEntryTextViews& texts, const std::string& text);

    TFileUnit& unit;
    // The texts as operations (TTextOperations): "#include \"name\"" and "<name>"; "#define name" with
    // parameters (1) and a body (2).
    std::string includeTexts[2], defineTexts[4];
    TNameSet defined;
    TNameSet skipMacros;
};

// Fills unit.entries (after those of the directives) and unit.includes (unresolved) from the unit's text and
// its tokens. Returns false when the stop word ended the scan.
bool ScanDeclarations(TFileUnit& unit, std::string_view text, const TTokenizedText& tokens,
                      const TDirectiveEntries& directives, const int* stopWord);

// "( int  a ,char*b )" style token ranges are joined with the spacing this library uses in its texts; the
// second form appends the joined text to r as JoinTokens would make it.
std::string JoinTokens(std::string_view text, const std::vector<TToken>& tokens, size_t from, size_t to);
void AppendJoined(std::string& r, std::string_view text, const std::vector<TToken>& tokens, size_t from, size_t to);
