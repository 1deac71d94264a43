#pragma once
// The current project's files as one parser option, kept while the project's file list is unchanged: making the
// option makes the parser clean every path, which a project of thousands of files cannot afford on every
// Go to Implementation or after every editor parse.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TSourceParser;

// The project's file list, read only when needed, and a stamp that changes whenever the list may have changed
// (TProject::GetChangeStamp).
struct TProjectFiles {
    uint64_t Stamp = 0;
    std::function<std::vector<std::string>()> List;
};

class TProjectOption {
public:
    // The option holding every file of the list; made anew (and the old one deleted) only when the stamp or the
    // parser's binding differs from the kept option's.
    int Get(TSourceParser& parser, const TProjectFiles& files);
    // Deletes the kept option, when the parser still has it.
    void Release(TSourceParser& parser);

private:
    int option = 0;
    uint64_t stamp = 0;
    uint64_t binding = 0;
};
