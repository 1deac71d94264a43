/*
 * Fills the list from the "hgl" folder and answers lookups by a linear walk in list order,
 * matching file names against each item's patterns. Only FindHighlighter asks an item to load its
 * library.
 */
#include "HighlighterList.h"

#include "AsciiText.h"
#include "Helperfunctions.h"
#include "Path.h"

// Items are appended, so a second call without FreeHighlighters lists the same files twice.
void THighlighterList::LoadHighlighters(const std::string& installDir, TSymbolLookupCell* symbolCell) {
    std::vector<std::string> files;
    ListFiles(files, JoinPath(installDir, "hgl"), false);
    for (const auto& file : files)
        if (SameText(ExtractFileExt(file), ".hgl"))
            items.push_back(std::make_unique<TSynDllSyn>(file, symbolCell));
}

TSynDllSyn* THighlighterList::FindHighlighter(const std::string& fileName) {
    for (const auto& item : items)
        if (MatchFileFilter(fileName, item->GetFileExtensions())) {
            TSynDllSyn* found = item->EnsureLoaded();
            if (found && OnHighlighterFound)
                OnHighlighterFound();
            return found;
        }
    return nullptr;
}

bool THighlighterList::IsCppFile(const std::string& fileName) {
    // Unlike FindHighlighter, the walk goes on past a claiming item whose name lacks "C/C++".
    for (const auto& item : items)
        if (MatchFileFilter(fileName, item->GetFileExtensions()) &&
            item->GetHighlighterName().find("C/C++") != std::string::npos)
            return true;
    return false;
}

std::string THighlighterList::GetFileFilter(const std::string& baseFilter, const std::string& allFilesText) {
    std::string filter = baseFilter;
    for (const auto& item : items) {
        // With base "A|*.a", one piece "B|*.b" and the text "All", the result is "A|*.a|B|*.b|All
        // (*.*)|*.*"; skipping empty pieces avoids a doubled "|".
        const std::string piece = item->GetFileFilter();
        if (!piece.empty())
            filter += "|" + piece;
    }
    return filter + "|" + allFilesText + " (*.*)|*.*";
}
