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

    // Registered attributes, owned by the highlighter; their changes reach every attached control.
    int AttrCount() const { return static_cast<int>(attributes.size()); }
    TSynHighlighterAttributes* Attribute(int index) const { return attributes.at(static_cast<size_t>(index)).get(); }
    TSynHighlighterAttributes* AddAttribute(std::unique_ptr<TSynHighlighterAttributes> attribute);

    // Colours and styles of all attributes from / to an INI file, one section per attribute name. Loading a
    // missing file changes nothing; saving returns false when the file cannot be written.
    bool LoadFromFile(const std::string& fileName);
    bool SaveToFile(const std::string& fileName) const;

    // Controls that show text with this highlighter register a callback to repaint on attribute changes.
    int AddChangeListener(std::function<void()> listener);
    void RemoveChangeListener(int id);
    // Tells every listener (after attribute changes, or when the scanner's rules changed).
    void DefHighlightChange();

private:
    std::vector<std::unique_ptr<TSynHighlighterAttributes>> attributes;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListenerId = 1;
};
