#pragma once
// The Compiler page without widgets: the categories of the bound compiler options, the check list of the shown
// category with its ticks, and the User raw options of the current build mode, which every edit writes back.
#include <string>
#include <vector>

class TBuilderOption;
class TBuilderOptions;

class TCompilerPageModel {
public:
    struct TItem {
        std::string Desc;
        TBuilderOption* Option = nullptr;
        bool Ticked = false;
    };

    TBuilderOptions* Options = nullptr;
    bool Modified = false;
    std::vector<std::string> Categories;
    int CategoryIndex = -1;
    std::vector<TItem> Items;
    std::string RawOptions;

    void SetOptions(TBuilderOptions* options);
    // Shows the category at index (nothing for none); marks the page modified.
    void ChooseCategory(int index);
    // The raw-options box changed: re-tick, store, mark.
    void SetRawOptions(const std::string& text);
    // The user ticked or unticked item index.
    void ClickItem(int index, bool ticked);
    void LoadDefault();
    void SaveAsDefault();
    void Clear();

private:
    void Retick();
};

// The User (Default) raw options of the options' current mode.
std::string UserRawOptions(const TBuilderOptions& options);
void SetUserRawOptions(TBuilderOptions& options, const std::string& text);
std::string DefaultRawOptions(const TBuilderOptions& options);
void SetDefaultRawOptions(TBuilderOptions& options, const std::string& text);
