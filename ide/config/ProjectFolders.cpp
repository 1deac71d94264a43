/*
 * Turns a folder box's text into a start folder for the picker and a picked folder back into such
 * text.
 */
#include "ProjectFolders.h"

#include "Path.h"

std::string ProjectFolderStart(const std::string& projectDir, const std::string& text) {
    const std::string folder = MakeAbsolutePath(projectDir, text);
    return DirectoryExists(folder) ? folder : projectDir;
}

std::string ProjectFolderChoice(const std::string& projectDir, const std::string& chosen) {
    const std::string base = CleanPath(projectDir), folder = CleanPath(chosen);
    if (base == folder)
        return std::string();
    std::string relative = MakeRelativePath(base, folder);
    // The size test keeps a lone "/" from turning into the empty text.
    if (relative.size() > 1 && relative.back() == '/')
        relative.pop_back();
    return relative;
}
