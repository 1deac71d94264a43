#pragma once
// The highlighter over one highlighter library: the definition file "<language>.hgl" (patterns, open-dialog
// filter, token-kind names, colours) and the library "<language>.so" beside it, loaded on first use and tried
// again on every later use while it cannot be loaded. One attribute "Default<i>" per token kind 0..n-1 plus
// the extra attribute "Default<n>", which is always italic after a load.
#include "HighlighterDllTable.h"
#include "SynEditHighlighter.h"

#include "DynamicLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

class TSynDllSyn : public TSynCustomHighlighter {
public:
    // Nothing is read or loaded here. symbolCell (may be null) is handed to the library, never called here.
    TSynDllSyn(std::string hglFile, TSymbolLookupCell* symbolCell);
    ~TSynDllSyn() override;

    // Scanning forwards to the library; without a loaded library a line is at its end at once.
    bool GetEol() override;
    void* GetRange() override;
    std::string GetToken() override;
    void ReadToken(std::string& token) override;
    // The length the library gives when asked without a buffer: nothing is copied.
    int GetTokenLength() override;
    // The attribute of the reported kind; a kind outside 0..n is taken as the nearest of them.
    TSynHighlighterAttributes* GetTokenAttribute() override;
    int GetTokenKind() override;
    int GetTokenPos() override;
    void Next() override;
    // An empty line reaches the library as an empty string; a zero byte inside a line as the byte 1.
    void SetLine(const std::string& line, int lineIndex) override;
    void SetRange(void* range) override;
    void ResetRange() override;
    std::string GetSampleSource() override;
    // Nothing of a language lives in the settings store: both do nothing and succeed.
    bool LoadFromRegistry(std::string_view, const std::string&) override { return true; }
    bool SaveToRegistry(std::string_view, const std::string&) override { return true; }
    // The library's language name once loaded.
    std::string GetLanguageName() const override;

    // Loads the library unless it is loaded; a failure leaves the object unloaded, silently.
    void LoadDll();
    // This object once its library is loaded, else nullptr.
    TSynDllSyn* EnsureLoaded();
    bool Loaded() const { return loaded; }
    // The library's language name; "" when it cannot be loaded.
    std::string GetHighlighterName();
    // The table's other fields ("" and 0 without a loaded library).
    std::string GetAuthor() const;
    std::string GetDescription() const;
    uint16_t GetVersion() const;
    // The display names of kinds 0..n-1 from "TokenString" (at most 31 characters each); returns n (0 when the
    // library cannot be loaded).
    int GetTokenKindNames(std::vector<std::string>& names);
    // The attribute of kind i for 0 <= i < n, else nullptr.
    TSynHighlighterAttributes* GetTokenKindAttribute(int index) const;
    int KindCount() const { return kindCount; }

    // "File"/"Filter" (at most 511 characters) and "File"/"FileExt" (at most 63), kept once read non-empty.
    std::string GetFileFilter();
    std::string GetFileExtensions();
    // Keeps the patterns and writes them to the definition at once; false (with the INI write error in error)
    // when the file could not be written, the patterns being kept all the same.
    bool SetFileExtensions(const std::string& text, std::string* error = nullptr);
    // Colours and styles of all n+1 attributes from / to the definition file.
    bool LoadColors();
    bool SaveColors(std::string* error = nullptr);

    const std::string& HglFile() const { return hglFile; }
    const std::string& DllFile() const { return dllFile; }

private:
    void Unload();
    int ClampedKind() const;

    const THighlighterDllTable* table = nullptr;
    std::vector<TSynHighlighterAttributes*> attributeOfKind; // n+1 entries, owned by the base class
    std::vector<std::string> kindNames;                      // n+1 entries
    int kindCount = 0;
    bool loaded = false;
    std::string hglFile;
    std::string dllFile;
    std::string fileExtCache;
    std::string filterCache;
    std::string lineCopy; // a line with zero bytes, as handed to the library
    TSymbolLookupCell* symbolCell;
    TDynamicLibrary module;
};
