/*
 * Keeps the shown folder list and the configuration's own list in step. ShowList copies one of the
 * three TBuilderPaths into Items and makes it CurrentPaths; from then on an edit is made in both
 * at the same index, so Items[i] and path i stay the same folder. Selected is that index, or -1
 * for none, and the page must set it before calling an operation. Changes set Modified, which
 * neither SetPaths nor Clear resets.
 */
#include "DirectoriesPageModel.h"

#include "BuilderPaths.h"
#include "Path.h"

void TDirectoriesPageModel::SetPaths(TBuilderPaths* inc, TBuilderPaths* lib, TBuilderPaths* exe,
                                     TBuilderAutoDetect* rules, const std::string& builderType) {
    IncPaths = inc;
    LibPaths = lib;
    ExePaths = exe;
    AutoDetect = rules;
    Items.clear();
    Selected = -1;
    ShowList(0);
    AutoDetectEnabled = rules && (rules->GetPathCount() > 0 || rules->GetRegCount() > 0);
    BuilderType = builderType;
}

// Only the first $(QVRoot) is replaced, 9 characters long: with InstallDir "/opt/x",
// "$(QVRoot)/inc" becomes "/opt/x/inc".
std::string TDirectoriesPageModel::GetExpandedPath(const TBuilderPaths* list, int index) const {
    std::string path = list ? list->GetPath(index) : std::string();
    const size_t at = path.find("$(QVRoot)");
    if (at != std::string::npos)
        path.replace(at, 9, InstallDir);
    return path;
}

void TDirectoriesPageModel::ShowList(int index) {
    TBuilderPaths* list = index == 0 ? IncPaths : index == 1 ? LibPaths : index == 2 ? ExePaths : nullptr;
    ListIndex = index;
    if (!list)
        return;
    CurrentPaths = list;
    Items.clear();
    Selected = -1;
    // Text keeps the path as stored, with $(QVRoot) in it; only the test for existence uses the
    // expanded one.
    for (int i = 0; i < list->GetPathCount(); ++i)
        Items.push_back({list->GetPath(i), DirectoryExists(GetExpandedPath(list, i))});
}

void TDirectoriesPageModel::MoveUp() {
    if (!CurrentPaths || Selected < 1 || Selected >= static_cast<int>(Items.size()))
        return;
    std::swap(Items[Selected], Items[Selected - 1]);
    // Takes the old index, so Selected moves afterwards: from 2, entries 2 and 1 change places and
    // Selected becomes 1.
    CurrentPaths->MovePathUp(Selected);
    --Selected;
    Modified = true;
}

void TDirectoriesPageModel::MoveDown() {
    if (!CurrentPaths || Selected < 0 || Selected + 1 >= static_cast<int>(Items.size()))
        return;
    std::swap(Items[Selected], Items[Selected + 1]);
    CurrentPaths->MovePathDown(Selected);
    ++Selected;
    Modified = true;
}

std::string TDirectoriesPageModel::AddStartFolder() const {
    return Selected >= 0 && Selected < static_cast<int>(Items.size()) ? Items[Selected].Text : LastDir;
}

void TDirectoriesPageModel::Add(const std::string& chosen) {
    if (!CurrentPaths || chosen.empty())
        return;
    std::string folder = chosen;
    // One trailing separator is dropped, while a lone "/" stays whole.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    Items.push_back({folder, true});
    CurrentPaths->AddPath(folder);
    Selected = static_cast<int>(Items.size()) - 1;
    // The next Add starts here when no entry is selected.
    LastDir = folder;
    Modified = true;
}

void TDirectoriesPageModel::Remove() {
    if (!CurrentPaths || Selected < 0 || Selected >= static_cast<int>(Items.size()))
        return;
    Items.erase(Items.begin() + Selected);
    CurrentPaths->RemovePath(Selected);
    // The selection goes to the entry above. Removing the first keeps index 0, now the former
    // second entry, unless the list is empty.
    if (Selected > 0)
        --Selected;
    else if (Items.empty())
        Selected = -1;
    Modified = true;
}

void TDirectoriesPageModel::DeleteInvalid() {
    if (!CurrentPaths)
        return;
    // Runs from the end so that an erased entry does not shift those still to be tested. Exists
    // holds what ShowList found; the disk is not asked again.
    for (int i = static_cast<int>(Items.size()) - 1; i >= 0; --i)
        if (!Items[i].Exists) {
            Items.erase(Items.begin() + i);
            CurrentPaths->RemovePath(i);
            Modified = true;
        }
    Selected = -1;
}

void TDirectoriesPageModel::Clear() {
    IncPaths = LibPaths = ExePaths = CurrentPaths = nullptr;
    AutoDetect = nullptr;
    AutoDetectEnabled = false;
    Items.clear();
    Selected = -1;
}
