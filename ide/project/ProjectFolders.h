#pragma once
// The folders the open and new-project dialogs start in. Part of the main settings, kept for the project
// commands; the editors' open dialog starts in OpenFileDir too.
#include <string>

struct TProjectFolders {
    std::string NewProjectDir, NewProjectDirHistory, OpenFileDir, OpenProjectDir;

    // A project was opened from folder: the next open dialogs of both kinds start there.
    void SetOpenDirs(const std::string& folder) {
        OpenProjectDir = folder;
        OpenFileDir = folder;
    }
};
