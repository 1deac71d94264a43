#pragma once
// The highlighter interface the edit control drives, and the attributes (colours and style) of token kinds.
// A highlighter scans one line at a time: SetRange (or ResetRange before line 1), SetLine, then GetEol /
// GetToken / GetTokenPos / GetTokenAttribute / Next until GetEol, then GetRange gives the state that the
// control keeps for the next line.
#include "SynEditTypes.h"

#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIniFile;

class TSynHighlighterAttributes {
public:
    explicit TSynHighlighterAttributes(std::string name) : name(std::move(name)) {}

    const std::string& Name() const { return name; }
    TColor Foreground() const { return foreground; }
    TColor Background() const { return background; }
    TFontStyles Style() const { return style; }
    void SetForeground(TColor value);
    void SetBackground(TColor value);
    void SetStyle(TFontStyles value);
    // Sets the style without telling anyone (used while an owner sets up its attributes).
    void SetStyleSilently(TFontStyles value) { style = value; }

    // Reads "Foreground", "Background" and "Style" from the section named like the attribute. An absent
    // section or key keeps the value; a value that is no number gives the window-text colour, the window
    // colour or no style. False when the section has no keys.
    bool LoadFromFile(const TIniFile& ini);
    // Writes the three keys in decimal; false when a write failed.
    bool SaveToFile(TIniFile& ini) const;

    // Runs after every change of colour or style.
    std::function<void()> OnChange;

private:
    void Changed();

    std::string name;
    TColor foreground = clNone;
    TColor background = clNone;
    TFontStyles style = 0;
};

class TSynCustomHighlighter {
public:
    TSynCustomHighlighter() = default;
    virtual ~TSynCustomHighlighter();
    TSynCustomHighlighter(const TSynCustomHighlighter&) = delete;
    TSynCustomHighlighter& operator=(const TSynCustomHighlighter&) = delete;

    // Scanning. Positions are byte offsets into the line text given to SetLine (UTF-8), counted from 0.
    virtual bool GetEol() = 0;
    virtual void* GetRange() { return nullptr; }
    virtual std::string GetToken() = 0;
    // The current token into token, whose storage is used again: the token walk of every painted or exported line
    // takes its tokens this way.
    virtual void ReadToken(std::string& token) { token = GetToken(); }
    // The current token's length in bytes. The control takes the token's text from the line it gave, by position
    // and length, so that a long token is never copied: a highlighter that knows the length says so here.
    virtual int GetTokenLength() { return static_cast<int>(GetToken().size()); }
    virtual TSynHighlighterAttributes* GetTokenAttribute() = 0;
    virtual int GetTokenKind() { return 0; }
    virtual int GetTokenPos() = 0;
    virtual void Next() = 0;
    virtual void SetLine(const std::string& line, int lineIndex) = 0;
    virtual void SetRange(void* /*range*/) {}
    virtual void ResetRange() {}

    // Identifier characters (bytes below 128; every other character of a word counts as one by itself).
    virtual std::bitset<128> GetIdentChars() const { return DefaultIdentChars(); }
    // Letters, digits and the underscore.
    static std::bitset<128> DefaultIdentChars();
    // The attribute the control uses for a role (comment, identifier ...); none by default.
    virtual TSynHighlighterAttributes* GetDefaultAttribute(int /*index*/) { return nullptr; }
    virtual std::string GetSampleSource() { return {}; }

    // The language the highlighter is made for ("" when it has no fixed one).
    virtual std::string GetLanguageName() const { return {}; }
    // What the highlighter offers besides scanning (a set of THighlighterCapability).
    enum THighlighterCapability : int { hcRegistry = 1, hcUserSettings = 2 };
    virtual int GetCapabilities() const { return hcRegistry; }
    // The open-dialog filter piece of the language ("description|patterns").
    const std::string& GetDefaultFilter() const { return defaultFilter; }
    void SetDefaultFilter(std::string value) { defaultFilter = std::move(value); }

    // Registered attributes, owned by the highlighter; their changes reach every attached control.
    // Attribute(index) counts in the order of registration.
    int AttrCount() const { return static_cast<int>(attributes.size()); }
    TSynHighlighterAttributes* Attribute(int index) const { return attributes.at(static_cast<size_t>(index)).get(); }
    TSynHighlighterAttributes* AddAttribute(std::unique_ptr<TSynHighlighterAttributes> attribute);
    // The attribute list kept sorted by name (ASCII case ignored); equal names stay in registration order.
    const std::vector<TSynHighlighterAttributes*>& AttributesByName() const { return sortedAttributes; }
    // The first attribute of that name (ASCII case ignored), or nullptr.
    TSynHighlighterAttributes* FindAttribute(std::string_view name) const;

    // Colours and styles of all attributes from / to an INI file, one section per attribute name, in the order
    // of the sorted list. Loading a missing file changes nothing; saving returns false when the file cannot be
    // written (error, when given, then names the file and the reason).
    bool LoadFromFile(const std::string& fileName);
    bool SaveToFile(const std::string& fileName, std::string* error = nullptr) const;
    // The same in the settings store: one sub-key of key per attribute name with the numbers "Foreground",
    // "Background" and "Style". Loading keeps every value that is absent; false when the key cannot be opened
    // (loading) or written (saving).
    virtual bool LoadFromRegistry(std::string_view rootKey, const std::string& key);
    virtual bool SaveToRegistry(std::string_view rootKey, const std::string& key);

    // Controls that show text with this highlighter register a callback to repaint on attribute changes.
    int AddChangeListener(std::function<void()> listener);
    void RemoveChangeListener(int id);
    // Tells every listener (after attribute changes, or when the scanner's rules changed).
    void DefHighlightChange();

private:
    std::vector<std::unique_ptr<TSynHighlighterAttributes>> attributes;
    std::vector<TSynHighlighterAttributes*> sortedAttributes;
    std::string defaultFilter;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListenerId = 1;
};
