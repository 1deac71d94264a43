#pragma once
// What the two built-in C/C++ highlighters share: the scanner, the fourteen common attributes in their order of
// creation, the default attributes, the sample text, the default filter and the (empty) colour import.
#include "CppScanner.h"
#include "SynEditHighlighter.h"

#include <vector>

class TSynCppHighlighterBase : public TSynCustomHighlighter {
public:
    bool GetEol() override { return scanner.GetEol(); }
    void* GetRange() override { return reinterpret_cast<void*>(static_cast<intptr_t>(scanner.GetRange())); }
    std::string GetToken() override;
    int GetTokenLength() override;
    int GetTokenPos() override { return scanner.GetTokenPos(); }
    void Next() override { scanner.Next(); }
    void SetLine(const std::string& line, int lineIndex) override;
    void SetRange(void* value) override { scanner.SetRange(static_cast<int>(reinterpret_cast<intptr_t>(value))); }
    void ResetRange() override { scanner.ResetRange(); }
    // 0 comment, 1 identifier, 2 reserved word, 3 string, 4 space, 5 symbol; null for every other index.
    TSynHighlighterAttributes* GetDefaultAttribute(int index) override;
    std::string GetSampleSource() override;
    std::string GetLanguageName() const override { return "C++"; }
    int GetCapabilities() const override { return hcRegistry | hcUserSettings; }

    TtkTokenKind GetTokenID() const { return scanner.GetTokenID(); }
    TxtkTokenKind GetExtTokenID() const { return scanner.GetExtTokenID(); }

    // The colours of another development environment's editor. No such settings exist on this platform: the
    // list stays as it is and no index names a version.
    void EnumUserSettings(std::vector<std::string>& list) const;
    bool UseUserSettings(int index);

    TSynHighlighterAttributes* AsmAttri() const { return asmAttri; }
    TSynHighlighterAttributes* CommentAttri() const { return commentAttri; }
    TSynHighlighterAttributes* DirecAttri() const { return direcAttri; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri; }
    TSynHighlighterAttributes* InvalidAttri() const { return invalidAttri; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri; }
    TSynHighlighterAttributes* FloatAttri() const { return floatAttri; }
    TSynHighlighterAttributes* HexAttri() const { return hexAttri; }
    TSynHighlighterAttributes* OctalAttri() const { return octalAttri; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri; }
    TSynHighlighterAttributes* CharAttri() const { return charAttri; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri; }

    static constexpr const char* DefaultFilterText = "C++ Files (*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp";

protected:
    explicit TSynCppHighlighterBase(TCppDialect dialect);
    // The attribute of a kind; null for the line end.
    TSynHighlighterAttributes* AttributeOfKind(TtkTokenKind kind) const;
    TSynHighlighterAttributes* MakeAttribute(const char* name, TColor foreground = clNone, TFontStyles style = 0);

    TCppScanner scanner;
    std::string lineText; // the line as given, for the token texts
    TSynHighlighterAttributes* asmAttri = nullptr;
    TSynHighlighterAttributes* commentAttri = nullptr;
    TSynHighlighterAttributes* direcAttri = nullptr;
    TSynHighlighterAttributes* identifierAttri = nullptr;
    TSynHighlighterAttributes* invalidAttri = nullptr;
    TSynHighlighterAttributes* keyAttri = nullptr;
    TSynHighlighterAttributes* numberAttri = nullptr;
    TSynHighlighterAttributes* floatAttri = nullptr;
    TSynHighlighterAttributes* hexAttri = nullptr;
    TSynHighlighterAttributes* octalAttri = nullptr;
    TSynHighlighterAttributes* spaceAttri = nullptr;
    TSynHighlighterAttributes* stringAttri = nullptr;
    TSynHighlighterAttributes* charAttri = nullptr;
    TSynHighlighterAttributes* symbolAttri = nullptr;
    TSynHighlighterAttributes* key2Attri = nullptr;  // Ch only
    TSynHighlighterAttributes* key3Attri = nullptr;  // Ch only
    TSynHighlighterAttributes* cFuncAttri = nullptr; // Cpp2 only
};
