#pragma once
// The Linker page without widgets: the User library list and raw linker options of the current build mode.
#include <string>
#include <vector>

class TBuilderOptions;

class TLinkerPageModel {
public:
    TBuilderOptions* Options = nullptr;
    bool Modified = false;
    std::vector<std::string> Libraries;
    int Selected = -1;
    std::string RawOptions;

    void SetOptions(TBuilderOptions* options);
    void MoveUp();
    void MoveDown();
    void Delete();
    void Add(const std::string& name);
    void SetRawOptions(const std::string& text);
    void LoadDefault();
    void SaveAsDefault();
    void Clear();
};

// The TBuilderLibList of the User (Default) libraries of the options' current mode.
int UserLibList(const TBuilderOptions& options);
int DefaultLibList(const TBuilderOptions& options);
