#pragma once
// The Directories page without widgets: the include, library and program folder lists of the bound
// configuration, the list shown with each entry's existence, and what Auto-detect may act on.
#include <string>
#include <vector>

class TBuilderAutoDetect;
class TBuilderPaths;

class TDirectoriesPageModel {
public:
    struct TItem {
        std::string Text; // as stored
        bool Exists = false;
    };

    TBuilderPaths* IncPaths = nullptr;
    TBuilderPaths* LibPaths = nullptr;
    TBuilderPaths* ExePaths = nullptr;
    TBuilderAutoDetect* AutoDetect = nullptr;
    TBuilderPaths* CurrentPaths = nullptr;
    std::string BuilderType;
    std::string LastDir;
    std::string InstallDir; // what "$(QVRoot)" stands for
    bool Modified = false;
    bool AutoDetectEnabled = false;
    int ListIndex = -1; // 0 include, 1 library, 2 programs
    std::vector<TItem> Items;
    int Selected = -1;

    void SetPaths(TBuilderPaths* inc, TBuilderPaths* lib, TBuilderPaths* exe, TBuilderAutoDetect* rules,
                  const std::string& builderType);
    void ShowList(int index);
    void MoveUp();
    void MoveDown();
    // The start folder of Add: the selected entry, else LastDir.
    std::string AddStartFolder() const;
    void Add(const std::string& folder);
    void Remove();
    void DeleteInvalid();
    // Drops the pointers: Auto-detect stays off until the next binding.
    void Clear();
    // The entry at index with its first "$(QVRoot)" replaced by InstallDir.
    std::string GetExpandedPath(const TBuilderPaths* list, int index) const;
};
