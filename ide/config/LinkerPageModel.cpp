/*
 * Keeps a working copy of the library names and raw linker options beside the bound
 * TBuilderOptions and applies each edit to both. Libraries must stay index for index equal to the
 * stored user list, because rows are moved and removed there by the same index. SetOptions fills
 * the copy, the edit methods do nothing to the libraries while no options are bound, and Clear
 * drops the binding. Neither SetOptions nor Clear resets Modified.
 */
#include "LinkerPageModel.h"

#include "BuilderOptions.h"
#include "CompilerPageModel.h"

// Build mode 0 uses list 0 for the user and list 2 for the defaults; every other mode uses 1 and
// 3.
int UserLibList(const TBuilderOptions& options) {
    return options.GetBuildMode() == 0 ? 0 : 1;
}

int DefaultLibList(const TBuilderOptions& options) {
    return options.GetBuildMode() == 0 ? 2 : 3;
}

void TLinkerPageModel::SetOptions(TBuilderOptions* options) {
    Options = options;
    Libraries.clear();
    Selected = -1;
    RawOptions.clear();
    if (!options)
        return;
    const int list = UserLibList(*options);
    for (int i = 0; i < options->GetLibCount(list); ++i)
        Libraries.push_back(options->GetLib(list, i));
    const std::string text = UserRawOptions(*options);
    // The box's handler runs only when the shown text changes.
    if (!text.empty())
        SetRawOptions(text);
}

void TLinkerPageModel::MoveUp() {
    if (!Options || Selected < 1 || Selected >= static_cast<int>(Libraries.size()))
        return;
    std::swap(Libraries[Selected], Libraries[Selected - 1]);
    // The store gets the old index, so this must come before the decrement. With a, b, c and
    // Selected 2, the result is a, c, b and Selected 1.
    Options->MoveLibUp(UserLibList(*Options), Selected);
    --Selected;
    Modified = true;
}

void TLinkerPageModel::MoveDown() {
    if (!Options || Selected < 0 || Selected + 1 >= static_cast<int>(Libraries.size()))
        return;
    std::swap(Libraries[Selected], Libraries[Selected + 1]);
    Options->MoveLibDown(UserLibList(*Options), Selected);
    ++Selected;
    Modified = true;
}

void TLinkerPageModel::Delete() {
    if (!Options || Selected < 0 || Selected >= static_cast<int>(Libraries.size()))
        return;
    Libraries.erase(Libraries.begin() + Selected);
    Options->RemoveLib(UserLibList(*Options), Selected);
    // Deleting row 2 of 3 selects row 1. Deleting row 0 keeps 0, now the following entry, unless
    // the list has become empty.
    if (Selected > 0)
        --Selected;
    else if (Libraries.empty())
        Selected = -1;
    Modified = true;
}

void TLinkerPageModel::Add(const std::string& name) {
    if (!Options || name.empty())
        return;
    Libraries.push_back(name);
    Options->AddLib(name, UserLibList(*Options));
    Selected = static_cast<int>(Libraries.size()) - 1;
    Modified = true;
}

void TLinkerPageModel::SetRawOptions(const std::string& text) {
    RawOptions = text;
    if (Options)
        SetUserRawOptions(*Options, text);
    Modified = true;
}

void TLinkerPageModel::LoadDefault() {
    if (!Options)
        return;
    SetUserRawOptions(*Options, DefaultRawOptions(*Options));
    // Reads the value back from the options, so RawOptions shows what is stored there.
    SetRawOptions(UserRawOptions(*Options));
    const int user = UserLibList(*Options), deflt = DefaultLibList(*Options);
    Libraries.clear();
    Selected = -1;
    // The user list is emptied before the copy, so that it ends up with the same entries and
    // indexes as Libraries.
    Options->ClearLibs(user);
    for (int i = 0; i < Options->GetLibCount(deflt); ++i) {
        Libraries.push_back(Options->GetLib(deflt, i));
        Options->AddLib(Libraries.back(), user);
    }
    Modified = true;
}

void TLinkerPageModel::SaveAsDefault() {
    if (!Options)
        return;
    const int deflt = DefaultLibList(*Options);
    Options->ClearLibs(deflt);
    for (const std::string& name : Libraries)
        Options->AddLib(name, deflt);
    SetDefaultRawOptions(*Options, UserRawOptions(*Options));
    Modified = true;
}

void TLinkerPageModel::Clear() {
    Options = nullptr;
    Libraries.clear();
    Selected = -1;
    RawOptions.clear();
}
