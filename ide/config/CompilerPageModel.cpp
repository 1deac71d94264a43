/*
 * Keeps the state of the compiler page and derives the ticks from the raw option text. ClickItem
 * turns a tick into an edit of that text; SetRawOptions, which typed, ticked and loaded text pass
 * through, renews the ticks and stores the text in the bound options. The four free functions
 * choose the text by build mode: 0 is Debug, any other value Release.
 */
#include "CompilerPageModel.h"

#include "BuilderOptions.h"
#include "OptionTicks.h"

std::string UserRawOptions(const TBuilderOptions& options) {
    return options.GetBuildMode() == 0 ? options.GetRawDebugUser() : options.GetRawReleaseUser();
}

void SetUserRawOptions(TBuilderOptions& options, const std::string& text) {
    if (options.GetBuildMode() == 0)
        options.SetRawDebugUser(text);
    else
        options.SetRawReleaseUser(text);
}

std::string DefaultRawOptions(const TBuilderOptions& options) {
    return options.GetBuildMode() == 0 ? options.GetRawDebugDefault() : options.GetRawReleaseDefault();
}

void SetDefaultRawOptions(TBuilderOptions& options, const std::string& text) {
    if (options.GetBuildMode() == 0)
        options.SetRawDebugDefault(text);
    else
        options.SetRawReleaseDefault(text);
}

void TCompilerPageModel::SetOptions(TBuilderOptions* options) {
    Options = options;
    Categories.clear();
    Items.clear();
    RawOptions.clear();
    CategoryIndex = -1;
    if (!options)
        return;
    for (int i = 0; i < options->GetCategoryCount(); ++i)
        Categories.push_back(options->GetCategory(i)->GetName());
    // This fills Items while RawOptions is still empty, so the ticks are not yet right;
    // SetRawOptions below sets them from the stored text. Both calls set Modified.
    if (!Categories.empty())
        ChooseCategory(0);
    SetRawOptions(UserRawOptions(*options));
}

void TCompilerPageModel::ChooseCategory(int index) {
    // An index out of range leaves the shown category and Modified as they were.
    if (index < 0 || index >= static_cast<int>(Categories.size()))
        return;
    CategoryIndex = index;
    Items.clear();
    if (Options)
        if (TBuilderOptionCategory* category = Options->FindCategory(Categories[index]))
            for (int i = 0; i < category->GetOptionCount(); ++i) {
                TBuilderOption* option = category->GetOption(i);
                Items.push_back({option->GetDesc(), option, IsOptionTicked(RawOptions, option->GetValue())});
            }
    Modified = true;
}

void TCompilerPageModel::Retick() {
    for (TItem& item : Items)
        if (item.Option)
            item.Ticked = IsOptionTicked(RawOptions, item.Option->GetValue());
}

void TCompilerPageModel::SetRawOptions(const std::string& text) {
    RawOptions = text;
    Retick();
    if (Options)
        SetUserRawOptions(*Options, text);
    Modified = true;
}

void TCompilerPageModel::ClickItem(int index, bool ticked) {
    if (index < 0 || index >= static_cast<int>(Items.size()) || !Items[index].Option)
        return;
    const std::string& value = Items[index].Option->GetValue();
    // The click edits the text alone; Retick then reads the tick back from it, so an item shows
    // what the text says, not what was clicked.
    SetRawOptions(ticked ? TickOption(RawOptions, value) : UntickOption(RawOptions, value));
}

void TCompilerPageModel::LoadDefault() {
    if (!Options)
        return;
    SetUserRawOptions(*Options, DefaultRawOptions(*Options));
    SetRawOptions(UserRawOptions(*Options));
}

void TCompilerPageModel::SaveAsDefault() {
    if (!Options)
        return;
    // The stored User text can stand for RawOptions here, because SetRawOptions writes each edit
    // through to the options.
    SetDefaultRawOptions(*Options, UserRawOptions(*Options));
    Modified = true;
}

// Forgets the bound options without changing them; Modified keeps its value.
void TCompilerPageModel::Clear() {
    Options = nullptr;
    Categories.clear();
    CategoryIndex = -1;
    Items.clear();
    RawOptions.clear();
}
