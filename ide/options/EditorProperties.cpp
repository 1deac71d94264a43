/*
 * Holds the state and rules of the dialog that need no widgets: input checks, bit packing, a copy
 * of the templates and the highlighters still to be saved. The template copy is loaded from a map,
 * edited by list index and turned back into a map, names giving the order and bodies the text
 * under the same keys. Highlighters stay pending until their file is written, so a failed save can
 * be repeated.
 */
#include "EditorProperties.h"

#include "SynDllSyn.h"

#include <algorithm>
#include <cctype>

bool IsSmartInputNumber(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // Two characters are enough for 10 and keep value small; leading zeros count too, so "07"
    // passes and "010" is refused.
    if (begin == end || end - begin > 2)
        return false;
    int value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return value <= 10;
}

const int MemberListBits[8] = {8, 16, 32, 64, 1, 2, 4, 128};

// Works by position, so ticked must follow the order of MemberListBits: boxes 0 and 4 give 8 | 1 =
// 9.
int MemberListContentOf(const std::array<bool, 8>& ticked) {
    int content = 0;
    for (size_t i = 0; i < ticked.size(); ++i)
        if (ticked[i])
            content |= MemberListBits[i];
    return content;
}

TFontStyles StyleFromBoxes(bool bold, bool italic, bool underline) {
    return (bold ? fsBold : 0) | (italic ? fsItalic : 0) | (underline ? fsUnderline : 0);
}

int PreviewGlyphIndex(int line) {
    switch (line) {
    case 5:
        return 6;
    case 6:
        return 4;
    case 7:
        return 1;
    default:
        return -1;
    }
}

void TWorkingTemplates::Load(const TCodeTemplates::TMap& templates) {
    bodies = templates;
    names.clear();
    for (const auto& [name, body] : templates)
        names.push_back(name);
}

const std::string& TWorkingTemplates::Body(const std::string& name) const {
    static const std::string empty;
    auto it = bodies.find(name);
    return it == bodies.end() ? empty : it->second;
}

// An unknown name is dropped instead of inserted, as a key missing from names would not reach
// Templates().
void TWorkingTemplates::SetBody(const std::string& name, const std::string& body) {
    auto it = bodies.find(name);
    if (it != bodies.end())
        it->second = body;
}

TWorkingTemplates::TResult TWorkingTemplates::Add(const std::string& name) {
    if (name.empty())
        return TResult::Ignored;
    if (bodies.count(name))
        return TResult::Exists;
    bodies[name] = {};
    names.push_back(name);
    return TResult::Done;
}

TWorkingTemplates::TResult TWorkingTemplates::Rename(int index, const std::string& name) {
    if (index < 0 || index >= static_cast<int>(names.size()) || name.empty() ||
        name == names[static_cast<size_t>(index)])
        return TResult::Ignored;
    if (bodies.count(name))
        return TResult::Exists;
    // A reference into names: the old key must leave bodies before old takes the new name, or
    // erase would drop the renamed entry.
    std::string& old = names[static_cast<size_t>(index)];
    bodies[name] = std::move(bodies[old]);
    bodies.erase(old);
    old = name;
    return TResult::Done;
}

int TWorkingTemplates::Delete(int index) {
    if (index < 0 || index >= static_cast<int>(names.size()))
        return -1;
    bodies.erase(names[static_cast<size_t>(index)]);
    names.erase(names.begin() + index);
    if (names.empty())
        return -1;
    // The row above takes over: deleting index 3 selects 2, deleting 0 selects the new 0.
    return std::max(0, index - 1);
}

TCodeTemplates::TMap TWorkingTemplates::Templates() const {
    TCodeTemplates::TMap map;
    for (const std::string& name : names)
        map.emplace(name, Body(name));
    return map;
}

void TChangedHighlighters::PatternsEdited(TSynDllSyn* highlighter, const std::string& patterns) {
    if (highlighter->SetFileExtensions(patterns))
        unwrittenPatterns.erase(highlighter);
    else
        unwrittenPatterns.insert(highlighter);
}

bool TChangedHighlighters::Save(std::string& error) {
    // The loop's step does the erasing, so the early return leaves the failing highlighter in the
    // set for the next Save.
    for (auto it = colors.begin(); it != colors.end(); it = colors.erase(it))
        if (!(*it)->SaveColors(&error))
            return false;
    for (auto it = unwrittenPatterns.begin(); it != unwrittenPatterns.end(); it = unwrittenPatterns.erase(it))
        if (!(*it)->SetFileExtensions((*it)->GetFileExtensions(), &error))
            return false;
    return true;
}
