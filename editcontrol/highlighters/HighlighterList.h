#pragma once
// The main window's highlighters: one TSynDllSyn per definition in the installation's "hgl" folder, in the
// order the folder lists them, and the lookups over them (which highlighter serves a file, whether a file is a
// C/C++ source, the open dialogs' filter). No library is loaded until a lookup needs it.
#include "SynDllSyn.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class THighlighterList {
public:
    THighlighterList() = default;
    THighlighterList(const THighlighterList&) = delete;
    THighlighterList& operator=(const THighlighterList&) = delete;

    // Appends a highlighter for every file of installDir + "/hgl/" (not its sub-folders) whose extension is
    // ".hgl" in any case. A missing folder adds nothing.
    void LoadHighlighters(const std::string& installDir, TSymbolLookupCell* symbolCell);
    void FreeHighlighters() { items.clear(); }
    const std::vector<std::unique_ptr<TSynDllSyn>>& Items() const { return items; }
    int Count() const { return static_cast<int>(items.size()); }

    // The first highlighter whose patterns claim the file, once its library is loaded; nullptr when none claims
    // it or the first that does cannot load its library (later ones are not tried).
    TSynDllSyn* FindHighlighter(const std::string& fileName);
    // True when a highlighter whose patterns claim the file has a name containing "C/C++".
    bool IsCppFile(const std::string& fileName);
    // baseFilter, then "|" and the filter of every highlighter that has one, then "|" + allFilesText + " (*.*)|*.*".
    std::string GetFileFilter(const std::string& baseFilter, const std::string& allFilesText);

    // Runs after FindHighlighter found a loaded highlighter (the main window loads the parser library there).
    std::function<void()> OnHighlighterFound;

private:
    std::vector<std::unique_ptr<TSynDllSyn>> items;
};
