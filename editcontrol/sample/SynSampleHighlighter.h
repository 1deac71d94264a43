#pragma once
// A small C-like highlighter for the control's own tests, benchmark and demo: identifiers, keywords,
// comments (block comments span lines through the range), strings, numbers, symbols and directives.
#include "SynEditHighlighter.h"

class TSynSampleHighlighter : public TSynCustomHighlighter {
public:
    enum TKind { tkIdentifier, tkKeyword, tkComment, tkString, tkNumber, tkSymbol, tkDirective, tkSpace, tkCount };

    TSynSampleHighlighter();

    bool GetEol() override { return tokenStart >= line.size(); }
    void* GetRange() override { return reinterpret_cast<void*>(static_cast<intptr_t>(range)); }
    std::string GetToken() override { return line.substr(tokenStart, tokenEnd - tokenStart); }
    int GetTokenLength() override { return static_cast<int>(tokenEnd - tokenStart); }
    TSynHighlighterAttributes* GetTokenAttribute() override { return Attribute(kind); }
    int GetTokenKind() override { return kind; }
    int GetTokenPos() override { return static_cast<int>(tokenStart); }
    void Next() override;
    void SetLine(const std::string& text, int lineIndex) override;
    void SetRange(void* value) override { range = static_cast<int>(reinterpret_cast<intptr_t>(value)); }
    void ResetRange() override { range = 0; }
    std::string GetSampleSource() override;

private:
    void Scan();

    std::string line;
    size_t tokenStart = 0;
    size_t tokenEnd = 0;
    int kind = tkIdentifier;
    int range = 0; // 1 inside a block comment
};
