#pragma once
// The logic of the Editor Properties dialog without widgets: the Smart Input check, the working copy of the
// code templates with its list order, the member-list bits, style changes, and the highlighters whose colours or
// styles the dialog changed (saved together on OK or Apply) or whose edited patterns are still to be written.
#include "CodeTemplates.h"
#include "SynEditTypes.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

class TSynDllSyn;

// A whole number from 0 to 10 written in decimal (blanks around it allowed).
bool IsSmartInputNumber(const std::string& text);

// The member-list switches, in the order of their boxes: variable 8, function 16, defined type 32, class 64,
// public 1, protected 2, private 4, full text 128.
extern const int MemberListBits[8];
int MemberListContentOf(const std::array<bool, 8>& ticked);

// The style after a click on a style box: bold 1, italic 2 and underline 4 from the boxes; the dialog offers no
// strike-out, so that bit goes.
TFontStyles StyleFromBoxes(bool bold, bool italic, bool underline);

// The lines of the line preview whose gutter shows a glyph, and the glyph's index in the gutter glyph list:
// 5 breakpoint (6), 6 breakpoint on an invalid line (4), 7 execution point (1); -1 for the other lines.
int PreviewGlyphIndex(int line);

class TWorkingTemplates {
public:
    enum class TResult { Ignored, Exists, Done };

    void Load(const TCodeTemplates::TMap& templates);
    // Names in list order: the map's order at first, then added names at the end; a rename keeps the place.
    const std::vector<std::string>& Names() const { return names; }
    const std::string& Body(const std::string& name) const;
    void SetBody(const std::string& name, const std::string& body);
    // An empty name does nothing; a name in use (case-sensitive) gives Exists.
    TResult Add(const std::string& name);
    // An empty or unchanged name does nothing; a name in use gives Exists.
    TResult Rename(int index, const std::string& name);
    // Removes the template at index; returns the index to select next (-1 when none are left).
    int Delete(int index);
    // Every listed template, for the main window's map.
    TCodeTemplates::TMap Templates() const;

private:
    std::map<std::string, std::string> bodies;
    std::vector<std::string> names;
};

// What the dialog must still write into the highlighters' definition files. Every highlighter whose colours or
// styles changed is saved on OK or Apply, not only the one selected then, so that no edit of another one is lost.
class TChangedHighlighters {
public:
    void ColorsChanged(TSynDllSyn* highlighter) { colors.insert(highlighter); }
    // An edited pattern list is written at once (it stays written whatever the dialog ends with); one whose
    // file could not be written is tried again by Save.
    void PatternsEdited(TSynDllSyn* highlighter, const std::string& patterns);
    // Writes what is pending, highlighter by highlighter. The first definition file that cannot be written stops
    // it with the INI write error that names the file; what was written counts as saved, the rest stays pending.
    bool Save(std::string& error);
    bool Empty() const { return colors.empty() && unwrittenPatterns.empty(); }

private:
    std::set<TSynDllSyn*> colors;
    std::set<TSynDllSyn*> unwrittenPatterns;
};
